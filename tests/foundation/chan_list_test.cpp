/*
 * Runs ParseChannelList over tables of texts and checks the ChannelSet it returns: its entries in
 * order and its index of the last one. Each text is parsed on its own, so no state passes between
 * cases. Together the tables fix what counts as a number or range, the limit of 64 entries, and
 * the cap on large numbers.
 */
#include "common/chan_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies only the filled part of the array, so comparing also checks the length.
std::vector<int> Entries(const ChannelSet& set) {
    return std::vector<int>(set.entries, set.entries + set.Count());
}

TEST(ParseChannelList, ReadsNumbersAndRanges) {
    struct Case {
        const char* text;
        std::vector<int> entries;
    };
    // A range that runs backwards or has no end gives nothing, and a minus is no sign: "-5" reads
    // as 5. Other characters between the colon and the end number are skipped, so "2:x5" is 2 to
    // 5.
    const std::vector<Case> cases = {
        {"", {}},
        {"abc,;()", {}},
        {"0:3,7", {0, 1, 2, 3, 7}},
        {"5 : 6", {5, 6}},
        {"(@100:102)", {100, 101, 102}},
        {"9:4", {}},
        {"12:", {}},
        {"12:  x", {}},
        {"1(0:3)", {1, 0, 1, 2, 3}},
        {"63,64,163", {63, 64, 163}},
        {"3:3", {3}},
        {"3:3,3", {3, 3}},
        {"-5", {5}},
        {"7 8", {7, 8}},
        {"2:x5", {2, 3, 4, 5}},
        {"4:abc6,9", {4, 5, 6, 9}},
        {"10 ", {10}},
        {"007", {7}},
    };
    for (const Case& c : cases) {
        const ChannelSet set = ParseChannelList(c.text);
        EXPECT_EQ(Entries(set), c.entries) << "text |" << c.text << "|";
        EXPECT_EQ(set.last, static_cast<int>(c.entries.size()) - 1) << c.text;
    }
}

TEST(ParseChannelList, FullRangesFitExactly) {
    for (const char* text : {"0:63", "100:163"}) {
        const ChannelSet set = ParseChannelList(text);
        EXPECT_EQ(set.last, 63) << text;
        EXPECT_EQ(set.entries[63] - set.entries[0], 63) << text;
    }
}

TEST(ParseChannelList, KeepsTheFirst64NumbersOfALongerText) {
    struct Case {
        std::string text;
        int first;
        int lastEntry;
    };
    std::string seventy;
    for (int i = 0; i < 70; ++i) seventy += std::to_string(i) + ",";
    // In "0:62,7,8,9" the range takes 63 places, 7 takes the last, and 8 and 9 are dropped.
    const std::vector<Case> cases = {
        {"0:99", 0, 63},  {"100:163,5", 100, 163}, {"0:62,7,8,9", 0, 7},
        {seventy, 0, 63}, {"0:40000", 0, 63},
    };
    for (const Case& c : cases) {
        const ChannelSet set = ParseChannelList(c.text);
        ASSERT_EQ(set.last, 63) << c.text;
        EXPECT_EQ(set.entries[0], c.first) << c.text;
        EXPECT_EQ(set.entries[63], c.lastEntry) << c.text;
    }
}

TEST(ParseChannelList, NumbersBeyond16BitsSaturate) {
    struct Case {
        const char* text;
        std::vector<int> entries;
    };
    // Both ends are capped before the range is built: "99999:32760" becomes 32767 down to 32760
    // and is empty, while "70000:70001" shrinks to one entry.
    const std::vector<Case> cases = {
        {"99999", {32767}},
        {"32767", {32767}},
        {"123456789012345678901234567890,5", {32767, 5}},
        {"32766:99999999", {32766, 32767}},
        {"99999:32760", {}},
        {"70000:70001", {32767}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Entries(ParseChannelList(c.text)), c.entries) << c.text;
    }
}

TEST(ParseChannelList, NullTextIsEmpty) { EXPECT_TRUE(ParseChannelList(nullptr).Empty()); }

}  // namespace
