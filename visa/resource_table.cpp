#include "resource_table.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool ParseNumber(const std::string& text, long min, long max, long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Decimal, or hexadecimal after 0x; a leading zero does not make octal.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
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
    if (key == "tcp") {
        auto colon = value.rfind(':');
        if (colon == std::string::npos || colon == 0 ||
            !ParseNumber(value.substr(colon + 1), 1, 65535, &number))
            return "tcp= needs host:port";
        row->host = value.substr(0, colon);
        row->port = value.substr(colon + 1);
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
        auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ResourceRow row;
        if (!(words >> row.name)) continue;
        std::string field, problem;
        while (problem.empty() && words >> field) problem = ApplyField(field, &row);
        if (problem.empty() && row.host.empty()) problem = "row has no tcp=host:port";
        if (problem.empty() && table.Find(row.name)) problem = "resource listed twice";
        if (!problem.empty()) {
            if (errors) errors->push_back("line " + std::to_string(lineNumber) + ": " + problem);
            continue;
        }
        table.rows_.push_back(row);
    }
    return table;
}

ResourceTable ResourceTable::FromEnvironment() {
    const char* path = std::getenv("K5830_VISA_RESOURCES");
    if (!path || !*path) return {};
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "libvisa: cannot read resource table %s\n", path);
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    ResourceTable table = Parse(text.str(), &errors);
    for (const auto& e : errors) std::fprintf(stderr, "libvisa: %s: %s\n", path, e.c_str());
    return table;
}

const ResourceRow* ResourceTable::Find(const std::string& resource) const {
    for (const auto& row : rows_)
        if (strcasecmp(row.name.c_str(), resource.c_str()) == 0) return &row;
    return nullptr;
}
