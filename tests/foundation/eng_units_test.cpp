/*
 * Checks reading typed values with units and rewriting them in a scaled unit, for frequency, time
 * and voltage. ParseEngValue gives a number and a failure flag; FormatEngValue replaces the text
 * in place, for a character buffer and for a std::string alike. The last test repeats a few cases
 * under a locale with a decimal comma.
 */
#include "common/eng_units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comma_locale.h"

namespace {

TEST(ParseEngValue, ScalesByTheUnitOfItsKind) {
    struct Case {
        const char* text;
        int kind;
        double value;
        int failed;
    };
    // Units match by exact case and only within their own kind, so "100mV" stays 100 and "10kHz"
    // read as a time is 10. An "e" without digits is no exponent: "3e kHz" is 3000. "0x10" stops
    // at the x and gives 0 without failing.
    const std::vector<Case> cases = {
        {"10kHz", kEngFrequency, 10000, 0},
        {"10 MHz", kEngFrequency, 1e7, 0},
        {"2GHz", kEngFrequency, 2e9, 0},
        {"10 MHz.", kEngFrequency, 10, 0},
        {"10 MHz ", kEngFrequency, 1e7, 0},
        {"3 xkHzx", kEngFrequency, 3000, 0},
        {"1e3kHz", kEngFrequency, 1e6, 0},
        {"10khz", kEngFrequency, 10, 0},
        {"10 Hz", kEngFrequency, 10, 0},
        {"5 ms", kEngTime, 0.005, 0},
        {"5 s", kEngTime, 5, 0},
        {"7us", kEngTime, 7e-6, 0},
        {"7ns", kEngTime, 7e-9, 0},
        {"100mv", kEngVoltage, 0.1, 0},
        {"100mV", kEngVoltage, 100, 0},
        {"3uv", kEngVoltage, 3e-6, 0},
        {"3nv", kEngVoltage, 3e-9, 0},
        {"2 volts", kEngVoltage, 2, 0},
        {"10kHz", kEngTime, 10, 0},
        {"10ms", 7, 10, 0},
        {"  -1.5e2", kEngVoltage, -150, 0},
        {"+4", kEngTime, 4, 0},
        {"", kEngFrequency, 0, 1},
        {"kHz", kEngFrequency, 0, 1},
        {"  x5", kEngTime, 0, 1},
        {".5ms", kEngTime, 0.0005, 0},
        {"5.", kEngTime, 5, 0},
        {"3e kHz", kEngFrequency, 3000, 0},
        {"2E-3", kEngVoltage, 0.002, 0},
        {".", kEngTime, 0, 1},
        {"-", kEngTime, 0, 1},
        {"nan", kEngFrequency, 0, 1},
        {"inf", kEngFrequency, 0, 1},
        {"0x10", kEngTime, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that is neither answer, so the check shows the flag is written on
        // success as well.
        int failed = -1;
        EXPECT_DOUBLE_EQ(ParseEngValue(c.text, c.kind, failed), c.value)
            << c.text << " kind " << c.kind;
        EXPECT_EQ(failed, c.failed) << c.text;
    }
}

TEST(FormatEngValue, RewritesWithThreeSignificantDigits) {
    struct Case {
        const char* text;
        int kind;
        const char* formatted;
    };
    // The unit is chosen before rounding: 999999 is below a million, so it becomes 999.999 kHz and
    // three digits make that 1e+03. A negative voltage takes the smallest unit, so -0.25 becomes
    // -2.5e+05 uv. Text without a number counts as 0. Times and unknown kinds come back unchanged.
    const std::vector<Case> cases = {
        {"1500", kEngFrequency, "1.5 kHz"},
        {"2.5e6", kEngFrequency, "2.5 MHz"},
        {"999", kEngFrequency, "999"},
        {"999999", kEngFrequency, "1e+03 kHz"},
        {"1000000", kEngFrequency, "1 MHz"},
        {"1000 Hz", kEngFrequency, "1 kHz"},
        {"0.25", kEngVoltage, "250 mv"},
        {"0.0000125", kEngVoltage, "12.5 uv"},
        {"1.5", kEngVoltage, "1.5"},
        {"1", kEngVoltage, "1"},
        {"0.001", kEngVoltage, "1 mv"},
        {"-0.25", kEngVoltage, "-2.5e+05 uv"},
        {"", kEngVoltage, "0 uv"},
        {"abc", kEngVoltage, "0 uv"},
        {"nan", kEngVoltage, "0 uv"},
        {"0.005", kEngTime, "0.005"},
        {"1500000", kEngTime, "1500000"},
        {"1500", 9, "1500"},
    };
    for (const Case& c : cases) {
        // The result may be longer than the input, so the buffer has the full size and not that of
        // the text.
        char buffer[kEngBufferSize];
        std::strcpy(buffer, c.text);
        FormatEngValue(buffer, c.kind);
        EXPECT_STREQ(buffer, c.formatted) << c.text << " kind " << c.kind;

        std::string text = c.text;
        FormatEngValue(text, c.kind);
        EXPECT_EQ(text, c.formatted) << c.text << " kind " << c.kind;
    }
}

// Typed values and shown values keep the decimal point when the desktop's
// locale writes a comma.
TEST(EngUnits, DecimalPointInACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale could be built";
    char written[16];
    std::snprintf(written, sizeof written, "%g", 0.5);
    ASSERT_STREQ(written, "0,5");  // the locale really is in force

    int failed = -1;
    // A conversion that followed the locale would stop at the point and read 2.
    EXPECT_DOUBLE_EQ(ParseEngValue("2.5kHz", kEngFrequency, failed), 2500);
    EXPECT_EQ(failed, 0);
    std::string text = "1500";
    FormatEngValue(text, kEngFrequency);
    EXPECT_EQ(text, "1.5 kHz");
    char buffer[kEngBufferSize] = "0.0125";
    FormatEngValue(buffer, kEngVoltage);
    EXPECT_STREQ(buffer, "12.5 mv");
}

}  // namespace
