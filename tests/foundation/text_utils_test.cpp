/*
 * Checks the small text helpers with tables of input and expected result, mostly at the edges:
 * empty text, positions outside it and numbers too large for an int. Each table runs through one
 * loop that prints the failing input.
 */
#include "common/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(TrimBlanks, RemovesOnlyLeadingAndTrailingSpaces) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    // Only the space character is trimmed. A tab stays, and it also shields the spaces behind it:
    // in the fifth and sixth cases the trimming stops at the tab.
    const std::vector<Case> cases = {
        {"  a b  ", "a b"},       {"   ", ""},  {"", ""},     {"x", "x"}, {"\tx\t", "\tx\t"},
        {" \t x \t ", "\t x \t"}, {"a  ", "a"}, {"  a", "a"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        TrimBlanks(text);
        EXPECT_EQ(text, c.trimmed) << "|" << c.text << "|";

        // The overload for character arrays must agree with the string one; 32 bytes leave room
        // for the longest case and its terminator.
        char buffer[32];
        std::strcpy(buffer, c.text.c_str());
        TrimBlanks(buffer);
        EXPECT_STREQ(buffer, c.trimmed.c_str()) << "|" << c.text << "|";
    }
}

TEST(FindCharFrom, FindsAtOrAfterStart) {
    struct Case {
        std::string text;
        int start;
        char ch;
        int position;
    };
    // The start position itself counts, so a comma at 1 is found from 1. A negative start searches
    // from the beginning, and a start at or past the end finds nothing.
    const std::vector<Case> cases = {
        {"1,2,3", 2, ',', 3}, {"1,2,3", 1, ',', 1}, {"1,2", 3, ',', -1},
        {"1,2", 2, ',', -1},  {"1,2", 99, ',', -1}, {"", 0, ',', -1},
        {"abc", 0, 'a', 0},   {"abc", -4, 'a', 0},  {"abc", 0, 'z', -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindCharFrom(c.text, c.start, c.ch), c.position) << c.text << " from " << c.start;
    }
}

TEST(SubstringBetween, TakesBothEndsInclusive) {
    struct Case {
        std::string text;
        int first;
        int last;
        std::string part;
    };
    // Positions 1 to 3 give three characters, "bcd". A last position before the first gives an
    // empty text, and ends outside the text are cut back to it, so -2 to 1 gives "ab".
    const std::vector<Case> cases = {
        {"abcdef", 1, 3, "bcd"}, {"abcdef", 0, 5, "abcdef"}, {"abcdef", 2, 1, ""},
        {"abcdef", 4, 4, "e"},   {"abcdef", 3, 99, "def"},   {"abcdef", -2, 1, "ab"},
        {"", 0, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubstringBetween(c.text, c.first, c.last), c.part)
            << c.text << " " << c.first << ".." << c.last;
    }
}

TEST(ReadDecimalInt, ReadsAFieldAsADialogDoes) {
    struct Case {
        std::string text;
        int value;
    };
    // Reading stops at the first character that cannot continue the number, so "2.9" gives 2. A
    // value out of range gives 0 and is not held at the limit: 2147483647 is kept, one more is 0.
    const std::vector<Case> cases = {
        {"25", 25},
        {"  -3", -3},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"2.9", 2},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimalInt(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
