/*
 * Splits TCPIP resource names into a row and holds the checks on hosts, ports and device names.
 * ParseTcpipResource walks the name from the left: board digits, host, then the parts after the
 * host, the last of which picks a raw socket or VXI-11. Nothing here keeps state between calls.
 * The table parser uses Lower, IsDecimalPort, IsDeviceName and HostDeviceName too, so a change to
 * them also alters which table rows are accepted.
 */
#include "resource_name.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "visa_api.h"

namespace {

// A host name or IPv4 address: letters, digits, '-', '_' and '.'; an IPv6
// address (given in brackets) also ':'.
bool IsHost(const std::string& host, bool bracketed) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
                  (bracketed && (c == ':' || c == '%'));
        if (!ok) return false;
    }
    return true;
}

// Splits text at each "::".
std::vector<std::string> Parts(const std::string& text) {
    // The result has at least one element: empty text gives one empty part, and text ending in
    // "::" gives an empty last part.
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find("::", from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 2;
    }
}

}  // namespace

std::string Lower(const std::string& text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

bool IsDecimalPort(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Five digits at most get this far, so the value is no more than 99999 and strtol cannot
    // overflow.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= 1 && value <= 65535;
}

bool IsDeviceName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.find("::") != std::string::npos) return false;
    for (char c : name)
        if (!std::isgraph(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string HostDeviceName(const std::string& name) {
    // instN, gpibN, gpibN,M and gpibN,M,S in any case.
    auto standard = [&name](const char* word, size_t length, int numbers) {
        if (name.size() <= length || strncasecmp(name.c_str(), word, length) != 0) return false;
        size_t at = length;
        // With three numbers allowed, "gpib0,24" stops at the comma, then reads 24 up to the end
        // and is standard. "gpib0," fails because no digit follows the comma, and "inst0,1" runs
        // out of allowed numbers, so both stay as written.
        for (int n = 0; n < numbers; ++n) {
            size_t end = at;
            while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
            if (end == at) return false;
            if (end == name.size()) return true;
            if (name[end] != ',') return false;
            at = end + 1;
        }
        return false;
    };
    if (!standard("inst", 4, 1) && !standard("gpib", 4, 3)) return name;
    return Lower(name);
}

bool ParseTcpipResource(const std::string& name, ResourceRow* row) {
    if (strncasecmp(name.c_str(), "TCPIP", 5) != 0) return false;
    size_t pos = 5;
    while (pos < name.size() && std::isdigit(static_cast<unsigned char>(name[pos]))) ++pos;
    if (name.compare(pos, 2, "::") != 0) return false;
    pos += 2;
    std::string host;
    bool bracketed = pos < name.size() && name[pos] == '[';
    if (bracketed) {  // an IPv6 address holds "::" of its own
        // For TCPIP0::[fe80::1]::INSTR the host becomes fe80::1 without its brackets, and pos
        // moves to the "::" after the bracket, where the other branch leaves it too.
        size_t close = name.find(']', pos);
        if (close == std::string::npos) return false;
        host = name.substr(pos + 1, close - pos - 1);
        pos = close + 1;
    } else {
        size_t end = name.find("::", pos);
        if (end == std::string::npos) return false;
        host = name.substr(pos, end - pos);
        pos = end;
    }
    if (!IsHost(host, bracketed) || name.compare(pos, 2, "::") != 0) return false;
    std::vector<std::string> rest = Parts(name.substr(pos + 2));
    if (rest.empty() || rest.size() > 2) return false;
    const std::string& kind = rest.back();
    // Filled apart from the caller's row, which is assigned only once every check has passed, so a
    // refused name leaves it unchanged.
    ResourceRow parsed;
    parsed.name = name;
    parsed.host = host;
    parsed.interfaceType = VI_INTF_TCPIP;
    if (strcasecmp(kind.c_str(), "SOCKET") == 0) {
        if (rest.size() != 2 || !IsDecimalPort(rest[0])) return false;
        parsed.transport = Transport::kSocket;
        parsed.port = rest[0];
    } else if (strcasecmp(kind.c_str(), "INSTR") == 0) {
        if (rest.size() == 2 && !IsDeviceName(rest[0])) return false;
        parsed.transport = Transport::kVxi11;
        parsed.device = rest.size() == 2 ? HostDeviceName(rest[0]) : kDefaultDeviceName;
    } else {
        return false;
    }
    *row = std::move(parsed);
    return true;
}
