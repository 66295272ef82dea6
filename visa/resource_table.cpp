/*
 * Turns a table file into rows and an index over them. FromFile checks and reads the file and
 * hands the text to Parse, which takes each line as a name followed by key=value fields and lets
 * ApplyField check and store them. A bad row costs only itself: its first problem is noted and
 * parsing goes on, while a file that cannot be read whole gives an empty table. rows_ keeps the
 * file's order and byName_ holds positions in it, so the two must grow together.
 */
#include "resource_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "resource_name.h"

namespace {

bool ParseNumber(const std::string& text, long min, long max, long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Decimal, or hexadecimal after 0x; a leading zero does not make octal.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    // A number too large for long comes back as the nearest limit of long, which the range check
    // then refuses. The whole text must be used up: "12a" stops at the a, and a bare "0x" is read
    // as decimal 0 and stops at the x.
    long value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    if (*end != '\0' || value < min || value > max) return false;
    *out = value;
    return true;
}

// Reads one "key=value" field into row; returns an empty text or the reason.
std::string ApplyField(const std::string& field, ResourceRow* row) {
    auto eq = field.find('=');
    if (eq == std::string::npos) return "field '" + field + "' is not key=value";
    std::string key = field.substr(0, eq);
    std::string value = field.substr(eq + 1);
    long number = 0;
    if (key == "tcp" || key == "vxi11") {
        // The host doubles as the sign that tcp= or vxi11= has been seen, so a second one of
        // either kind is refused.
        if (!row->host.empty()) return "row names its instrument twice";
        auto colon = value.rfind(':');
        const bool vxi11 = key == "vxi11";
        // A VXI-11 host alone asks its portmapper; host:port names the core channel.
        if (vxi11 && colon == std::string::npos && !value.empty()) {
            row->host = value;
        } else if (colon == std::string::npos || colon == 0 ||
                   !IsDecimalPort(value.substr(colon + 1))) {
            return vxi11 ? "vxi11= needs host or host:port" : "tcp= needs host:port";
        } else {
            row->host = value.substr(0, colon);
            row->port = value.substr(colon + 1);
        }
        row->transport = vxi11 ? Transport::kVxi11 : Transport::kLine;
    } else if (key == "device") {
        if (!IsDeviceName(value)) return "device= needs a device name";
        row->device = HostDeviceName(value);
    } else if (key == "intf" || key == "manf" || key == "model") {
        if (!ParseNumber(value, 0, 65535, &number)) return key + "= needs a number 0..65535";
        auto& slot = key == "intf"   ? row->interfaceType
                     : key == "manf" ? row->manufacturerId
                                     : row->modelCode;
        slot = static_cast<uint16_t>(number);
    } else if (key == "slot") {
        if (!ParseNumber(value, -32768, 32767, &number)) return "slot= needs a number";
        row->slot = static_cast<int16_t>(number);
    } else {
        return "unknown field '" + key + "'";
    }
    return {};
}

}  // namespace

ResourceTable ResourceTable::Parse(const std::string& text, std::vector<std::string>* errors) {
    ResourceTable table;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // The comment is cut off before any check, so it may hold anything, but a '#' cannot be
        // part of a name or value.
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ResourceRow row;
        // A line that is blank, or was only a comment, yields no name and is skipped without a
        // problem. It still counts in lineNumber.
        if (!(words >> row.name)) continue;
        std::string field, problem;
        if (line.find('\0') != std::string::npos)  // names and ports go on as C strings
            problem = "row holds a NUL byte";
        else if (row.name.size() > kMaxNameLength)
            problem = "resource name longer than " + std::to_string(kMaxNameLength) + " characters";
        while (problem.empty() && words >> field) problem = ApplyField(field, &row);
        // These checks wait until all fields are read, because device= may stand before vxi11= in
        // the row. Each one runs only while problem is empty, so the first reason found is the one
        // reported.
        if (problem.empty() && row.host.empty()) problem = "row has no tcp=host:port or vxi11=host";
        if (problem.empty() && !row.device.empty() && row.transport != Transport::kVxi11)
            problem = "device= needs vxi11=";
        if (problem.empty() && row.transport == Transport::kVxi11 && row.device.empty())
            row.device = kDefaultDeviceName;
        // Names that differ only in case count as the same resource. The first good row keeps the
        // name, and a row refused for another reason never enters the index, so a later correct
        // row may still use its name.
        std::string key = Lower(row.name);
        if (problem.empty() && table.byName_.count(key)) problem = "resource listed twice";
        if (!problem.empty()) {
            if (errors) errors->push_back("line " + std::to_string(lineNumber) + ": " + problem);
            continue;
        }
        // The index is taken before the row is added, so it equals the position push_back is about
        // to fill.
        table.byName_.emplace(std::move(key), table.rows_.size());
        table.rows_.push_back(std::move(row));
    }
    return table;
}

// Opened without blocking (a FIFO without a writer would wait for one) and
// read only when it is a regular file of a sensible size.
ResourceTable ResourceTable::FromFile(const std::string& path, std::vector<std::string>* errors) {
    auto refuse = [errors](const std::string& reason) {
        if (errors) errors->push_back(reason);
        return ResourceTable();
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return refuse(std::string("cannot be opened: ") + std::strerror(errno));
    struct stat info {};
    std::string reason;
    // Asked of the open descriptor and not of the path, so the file checked is the one that is
    // read, even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0)
        reason = std::string("cannot be read: ") + std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        reason = "is a directory";
    else if (!S_ISREG(info.st_mode))
        reason = "is not a regular file";
    else if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes)
        reason = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    std::string text;
    // Skipped when a check above has already set a reason. A failure partway also sets one, so
    // text read in part never reaches Parse.
    while (reason.empty()) {
        char chunk[65536];
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) reason = std::string("cannot be read: ") + std::strerror(errno);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
        if (text.size() > kMaxFileBytes)  // grew while it was read
            reason = "is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    }
    ::close(fd);
    if (!reason.empty()) return refuse(reason);
    return Parse(text, errors);
}

// The pointer leads into rows_, so it is good only as long as this table lives.
const ResourceRow* ResourceTable::Find(const std::string& resource) const {
    auto found = byName_.find(Lower(resource));
    return found == byName_.end() ? nullptr : &rows_[found->second];
}
