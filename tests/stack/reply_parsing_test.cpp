// The driver's reading of reply texts: numbers, error queue entries, fields.
#include "reply_parsing.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// When ok is false, value is only filler: CheckNumbers then expects its own starting value, so
// refused rows just carry 0.
template <typename T>
struct NumberCase {
    const char* reply;
    bool ok;
    T value;
};

// Each reply through parse; a refused one leaves the value as it was.
template <typename T>
void CheckNumbers(bool (*parse)(const std::string&, T*), const std::vector<NumberCase<T>>& cases) {
    for (const auto& c : cases) {
        // The start value differs from every value the tables expect, so a parse that returns true
        // without storing, or stores 0 while refusing, is caught.
        T value = 99;
        EXPECT_EQ(parse(c.reply, &value), c.ok) << c.reply;
        EXPECT_EQ(value, c.ok ? c.value : 99) << c.reply;
    }
}

TEST(ReplyParsing, IntegersAcceptWholeNumbersOnly) {
    // The value decides, not the notation: +1.60000E+01 is the whole number 16, while 2147483648
    // is one past the int32_t maximum and 9.91E37 is far out of range.
    const std::vector<NumberCase<int32_t>> cases = {
        {"16", true, 16},
        {" +16 \r", true, 16},
        {"-3", true, -3},
        {"+1.60000E+01", true, 16},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
        {"1.5", false, 0},
        {"", false, 0},
        {"IMM", false, 0},
        {"16 17", false, 0},
        {"INF", false, 0},
        {"9.91E37", false, 0},
        {"0x10", false, 0},  // the instrument never answers in hexadecimal
        {"0X1A", false, 0},
        {"0x1p3", false, 0},
    };
    CheckNumbers(reply_parsing::ToInt32, cases);
}

TEST(ReplyParsing, RealsAcceptFiniteNumbersOnly) {
    // 9.91E37 fits a double and passes here though ToInt32 refuses it; 1e999 exceeds the largest
    // double, about 1.8e308, and must not come back as infinity.
    const std::vector<NumberCase<double>> cases = {
        {"0.001", true, 0.001}, {" 9.91E37\n", true, 9.91e37},
        {"-2", true, -2},       {"nan", false, 0},
        {"INF", false, 0},      {"1e999", false, 0},
        {"", false, 0},         {"3 V", false, 0},
        {"0x10", false, 0},     {"0x1p3", false, 0},
        {"-0X1.8P1", false, 0}, {"+1.5E-3", true, 0.0015},
    };
    CheckNumbers(reply_parsing::ToReal64, cases);
}

TEST(ReplyParsing, ErrorEntriesLoseTheirQuotes) {
    struct Case {
        const char* reply;
        bool ok;
        int32_t code;
        const char* message;
    };
    // Blanks outside the quotes go, blanks inside stay, and a doubled quote gives one. A message
    // without quotes, or one without a code, is refused.
    const Case cases[] = {
        {"0,\"No error\"", true, 0, "No error"},
        {"-113,\"Undefined header\"", true, -113, "Undefined header"},
        {" -222 , \"Data out of range; \"\"x\"\" \"", true, -222, "Data out of range; \"x\" "},
        {"-113,Undefined header", false, 0, ""},
        {"\"No error\"", false, 0, ""},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        int32_t code = 7;
        std::string message;
        EXPECT_EQ(reply_parsing::ToErrorEntry(c.reply, &code, &message), c.ok) << c.reply;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.reply;
            EXPECT_EQ(message, c.message) << c.reply;
        }
    }
}

TEST(ReplyParsing, FieldsOfAnIdentity) {
    // Fields count from 0, so 2 is the third and loses the blanks around it; with four fields, 4
    // is the first index refused.
    const std::string idn = "MARROWAY-KELTIC,K5830, SN1 ,A.01.02";
    std::string field;
    ASSERT_TRUE(reply_parsing::Field(idn, 2, &field));
    EXPECT_EQ(field, "SN1");
    ASSERT_TRUE(reply_parsing::Field(idn, 3, &field));
    EXPECT_EQ(field, "A.01.02");
    EXPECT_FALSE(reply_parsing::Field(idn, 4, &field));
}

}  // namespace
