// The VISA resource table: every row kept has a name and a host and is found
// by its name; names are unique ignoring case and hold no NUL byte; each
// problem names a line of the text; the rows written back as a table read
// back as the same rows. Each line read as a TCPIP resource name gives a host,
// and a port or a device name, that read the same again.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "resource_name.h"
#include "resource_table.h"

namespace {

std::string Written(const ResourceRow& row) {
    std::string line = row.name;
    if (row.transport == Transport::kVxi11)
        line += " vxi11=" + row.host + (row.port.empty() ? "" : ":" + row.port) +
                " device=" + row.device;
    else
        line += " tcp=" + row.host + ":" + row.port;
    if (row.interfaceType) line += " intf=" + std::to_string(*row.interfaceType);
    if (row.manufacturerId) line += " manf=" + std::to_string(*row.manufacturerId);
    if (row.modelCode) line += " model=" + std::to_string(*row.modelCode);
    if (row.slot) line += " slot=" + std::to_string(*row.slot);
    return line + "\n";
}

// Names compare ignoring ASCII case over all their bytes.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool SameRow(const ResourceRow& a, const ResourceRow& b) {
    return a.name == b.name && a.transport == b.transport && a.host == b.host && a.port == b.port &&
           a.device == b.device && a.interfaceType == b.interfaceType &&
           a.manufacturerId == b.manufacturerId && a.modelCode == b.modelCode && a.slot == b.slot;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;

    std::vector<std::string> errors;
    const ResourceTable table = ResourceTable::Parse(text, &errors);
    const auto& rows = table.Rows();
    FUZZ_CHECK(rows.size() + errors.size() <= lines);
    for (const auto& e : errors) {
        FUZZ_CHECK(e.compare(0, 5, "line ") == 0);
        const unsigned long n = std::stoul(e.substr(5));
        FUZZ_CHECK(n >= 1 && n <= lines);
    }
    std::string rewritten;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool vxi11 = rows[i].transport == Transport::kVxi11;
        FUZZ_CHECK(!rows[i].name.empty() && !rows[i].host.empty());
        FUZZ_CHECK(vxi11 ? !rows[i].device.empty() : !rows[i].port.empty());
        const std::string row = rows[i].name + rows[i].host + rows[i].port + rows[i].device;
        FUZZ_CHECK(row.find('\0') == std::string::npos);  // VISA hands them on as C strings
        FUZZ_CHECK(table.Find(rows[i].name) == &rows[i]);
        for (size_t j = 0; j < i; ++j) FUZZ_CHECK(!SameName(rows[i].name, rows[j].name));
        rewritten += Written(rows[i]);
    }
    std::vector<std::string> again;
    const ResourceTable reread = ResourceTable::Parse(rewritten, &again);
    FUZZ_CHECK(again.empty() && reread.Rows().size() == rows.size());
    for (size_t i = 0; i < rows.size(); ++i) FUZZ_CHECK(SameRow(reread.Rows()[i], rows[i]));

    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        ResourceRow parsed;
        if (ParseTcpipResource(text.substr(from, end - from), &parsed)) {
            FUZZ_CHECK(!parsed.host.empty());
            const bool socket = parsed.transport == Transport::kSocket;
            FUZZ_CHECK(socket ? !parsed.port.empty() : IsDeviceName(parsed.device));
            const bool bracketed = parsed.host.find_first_of(":%") != std::string::npos;
            const std::string host = bracketed ? "[" + parsed.host + "]" : parsed.host;
            const std::string name =
                "TCPIP0::" + host +
                "::" + (socket ? parsed.port + "::SOCKET" : parsed.device + "::INSTR");
            ResourceRow again;
            FUZZ_CHECK(ParseTcpipResource(name, &again));
            FUZZ_CHECK(again.transport == parsed.transport && again.host == parsed.host &&
                       again.port == parsed.port && again.device == parsed.device);
        }
        from = end + 1;
    }
    return 0;
}
