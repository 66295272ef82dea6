// The table of instruments our VISA library knows: one row per resource, read
// from a text file (resource_table_file.h says which).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// How a resource's instrument is reached.
enum class Transport {
    kLine,    // the simulator's TCP line protocol (tcp=host:port)
    kSocket,  // a raw TCP socket (TCPIP::host::port::SOCKET)
    kVxi11,   // VXI-11 to a LAN instrument or gateway (vxi11=host, TCPIP::host::INSTR)
};

struct ResourceRow {
    std::string name;  // as written in the table, e.g. VXI0::24::INSTR
    Transport transport = Transport::kLine;
    std::string host;
    std::string port;    // VXI-11: the core channel's port; empty asks the portmapper
    std::string device;  // VXI-11: the device name at the host, e.g. inst0 or gpib0,24
    std::optional<uint16_t> interfaceType;
    std::optional<uint16_t> manufacturerId;
    std::optional<uint16_t> modelCode;
    std::optional<int16_t> slot;
};

class ResourceTable {
public:
    // The table of the file ResourceTableFile finds; none gives an empty
    // table. Rows that cannot be read are reported on stderr and skipped.
    // The table is shared in the process: the file is read again only when
    // its identity, size or time stamps changed (or it was written moments
    // ago), so the program's manager and its driver's cost one read.
    static std::shared_ptr<const ResourceTable> FromEnvironment();
    // Reads a table file: a regular file of at most kMaxFileBytes, else an
    // empty table and the reason in errors (as do its bad rows, see Parse).
    static ResourceTable FromFile(const std::string& path, std::vector<std::string>* errors);
    // Parses table text; problems go to errors as "line N: reason".
    static ResourceTable Parse(const std::string& text, std::vector<std::string>* errors);

    static constexpr size_t kMaxFileBytes = 16u << 20;
    static constexpr size_t kMaxNameLength = 255;  // what a search can hand out

    const std::vector<ResourceRow>& Rows() const { return rows_; }
    // The row whose name equals resource, ignoring case, or null.
    const ResourceRow* Find(const std::string& resource) const;

private:
    std::vector<ResourceRow> rows_;
    std::unordered_map<std::string, size_t> byName_;  // lower-case name: index in rows_
};
