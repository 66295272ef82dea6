/*
 * Reads numbers with an optional unit into the base unit and writes base-unit numbers back with a
 * unit. Both directions start at ReadDecimal, whose returned end tells the parser whether there
 * was a number and where the unit starts. The CNumericLocale objects may nest, since each restores
 * the locale it found.
 */
#include "common/eng_units.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/numeric_locale.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* ReadDecimal(const char* text, double& value) {
    value = 0.0;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    for (; IsDigit(*p); ++p) ++digits;
    if (*p == '.') {
        ++p;
        for (; IsDigit(*p); ++p) ++digits;
    }
    // Returns text rather than p, so a caller can test end == text even after white space or a
    // sign was skipped.
    if (digits == 0) return text;
    if (*p == 'e' || *p == 'E') {
        // The exponent is taken only when a digit follows: "5e3" is 5000, while "5e" is 5 with "e"
        // left as the suffix.
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (IsDigit(*e)) {
            while (IsDigit(*e)) ++e;
            p = e;
        }
    }
    // strtod gets just the scanned characters, which keeps its wider syntax out: "0x10" reads as 0
    // and leaves "x10".
    const std::string number(start, p);
    CNumericLocale numeric;
    value = std::strtod(number.c_str(), nullptr);
    return p;
}

namespace {

// The text between begin and the terminator without white space at its ends.
std::string TrimmedSuffix(const char* begin) {
    while (IsSpace(*begin)) ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && IsSpace(end[-1])) --end;
    return std::string(begin, end);
}

bool Contains(const std::string& text, const char* unit) {
    return text.find(unit) != std::string::npos;
}

// The factor into the base unit. An unmatched suffix gives 1.0, so the number stands as read.
double Scale(const std::string& suffix, int kind) {
    switch (kind) {
        case kEngFrequency:
            if (suffix == "GHz") return 1e9;
            if (suffix == "MHz") return 1e6;
            if (Contains(suffix, "kHz")) return 1e3;
            return 1.0;
        case kEngTime:
            if (Contains(suffix, "ms")) return 0.001;
            if (Contains(suffix, "us")) return 1e-6;
            if (Contains(suffix, "ns")) return 1e-9;
            return 1.0;
        case kEngVoltage:
            if (Contains(suffix, "mv")) return 0.001;
            if (Contains(suffix, "uv")) return 1e-6;
            if (Contains(suffix, "nv")) return 1e-9;
            return 1.0;
        default:
            return 1.0;
    }
}

// The formatted text for value, or an empty text when the buffer stays as is.
std::string Formatted(double value, int kind) {
    const char* format = nullptr;
    // 12345 becomes 12.345 and prints as "12.3 kHz"; below 1000 format stays null and the caller
    // keeps its text.
    if (kind == kEngFrequency) {
        if (value >= 1e6) {
            value /= 1e6;
            format = "%.3g MHz";
        } else if (value >= 1000) {
            value /= 1000;
            format = "%.3g kHz";
        }
    } else if (kind == kEngVoltage && !(value >= 1)) {
        // 0.05 is scaled to 50 and prints as "50 mv".
        if (value >= 0.001) {
            value *= 1000;
            format = "%.3g mv";
        } else {
            value *= 1e6;
            format = "%.3g uv";
        }
    }
    if (!format) return std::string();
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

double ParseEngValue(const char* text, int kind, int& failed) {
    CNumericLocale numeric;
    double value = 0.0;
    const char* end = text ? ReadDecimal(text, value) : nullptr;
    if (!text || end == text) {
        failed = 1;
        return 0.0;
    }
    failed = 0;
    const std::string suffix = TrimmedSuffix(end);
    if (suffix.empty()) return value;
    // "10kHz" reads as 10 with suffix "kHz", so the result is 10 * 1e3 = 10000.
    return value * Scale(suffix, kind);
}

void FormatEngValue(char* buffer, int kind) {
    if (!buffer) return;
    CNumericLocale numeric;
    double value = 0.0;
    // The returned end is not used: the number must already be in the base unit, as a unit after
    // it is not read.
    ReadDecimal(buffer, value);
    const std::string text = Formatted(value, kind);
    if (text.empty()) return;
    std::snprintf(buffer, kEngBufferSize, "%s", text.c_str());
}

void FormatEngValue(std::string& text, int kind) {
    CNumericLocale numeric;
    double value = 0.0;
    ReadDecimal(text.c_str(), value);
    const std::string formatted = Formatted(value, kind);
    if (!formatted.empty()) text = formatted;
}
