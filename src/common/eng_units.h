// Values with a unit prefix: "10kHz", "5 ms", "100mv" read into the base unit,
// and plain numbers rewritten with a unit for display.
#pragma once

#include <string>

// The unit family of a value. Functions take an int: any other value is a
// kind without units.
enum EngUnitKind : int {
    kEngFrequency = 0,  // hertz: "GHz", "MHz", "kHz"
    kEngTime = 1,       // seconds: "ms", "us", "ns"
    kEngVoltage = 2,    // volts: "mv", "uv", "nv"
};

// Reads a decimal number at the start of text: white space, a sign, digits
// with an optional point, an optional exponent, with a decimal point whatever
// the locale. Hexadecimal, "inf" and "nan" are not numbers here. Returns the
// end of the number, text when there is none (value is then 0).
const char* ReadDecimal(const char* text, double& value);

// Reads the number at the start of text and scales it by the unit that
// follows (units compare with exact case). failed is 1 and the result 0 when
// text does not start with a number; text after the number is never an error.
double ParseEngValue(const char* text, int kind, int& failed);
inline double ParseEngValue(const std::string& text, int kind, int& failed) {
    return ParseEngValue(text.c_str(), kind, failed);
}

// Smallest buffer FormatEngValue accepts.
constexpr int kEngBufferSize = 256;

// Rewrites the number at the start of buffer (at least kEngBufferSize
// characters) as "%.3g MHz"/"%.3g kHz" (frequency) or "%.3g mv"/"%.3g uv"
// (voltage, below 1 V); other kinds and values leave it unchanged.
void FormatEngValue(char* buffer, int kind);
void FormatEngValue(std::string& text, int kind);
