/*
 * Checks the numbered texts against what their callers rely on: that they exist, which values they
 * take, and for a few the exact wording or length. Numbers outside the table must give an empty
 * text, not a failure.
 */
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The conversions a text hands to the formatting call that fills it, in order.
std::string Conversions(const std::string& text) {
    std::string found;
    // Stops one short of the end, so a lone percent sign in last place is not read past.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        // Takes two characters: "Remaining in Fifo:  %d  " gives "%d", while a width as in "%5d"
        // would show up as "%5" and fail the comparison.
        found += text.substr(i, 2);
        // Steps over the second character, so "%%" counts once and its second sign does not start
        // another conversion.
        ++i;
    }
    return found;
}

TEST(StringTable, EveryNumberHasItsTextAndPlaceholders) {
    struct Case {
        int id;
        std::string conversions;  // what the caller fills in
    };
    const std::vector<Case> cases = {
        {3, ""},       {6, ""},    {7, ""},    {8, ""},      {9, "%s"},    {12, ""},
        {14, ""},      {22, ""},   {67, ""},   {68, "%d%d"}, {70, ""},     {71, ""},
        {72, ""},      {79, ""},   {88, ""},   {89, ""},     {117, ""},    {119, ""},
        {120, ""},     {121, ""},  {122, ""},  {123, ""},    {124, ""},    {125, ""},
        {126, ""},     {127, ""},  {128, ""},  {130, ""},    {131, ""},    {132, ""},
        {133, "%d%d"}, {5006, ""}, {5007, ""}, {5008, "%d"}, {5009, "%d"}, {59142, ""},
    };
    for (const Case& c : cases) {
        const std::string& text = LoadString(c.id);
        EXPECT_FALSE(text.empty()) << c.id;
        EXPECT_EQ(Conversions(text), c.conversions) << c.id << ": " << text;
    }
}

TEST(StringTable, TextsCallersCompareOrMeasure) {
    EXPECT_EQ(LoadString(121), LoadString(123));
    EXPECT_EQ(LoadString(12).size(), 21u);
    EXPECT_EQ(LoadString(72), "EMULATED");
    EXPECT_EQ(LoadString(5009), "Remaining in Fifo:  %d  ");
}

TEST(StringTable, UnknownNumbersAreEmpty) {
    // Includes close neighbours of known numbers, such as 129 after 128 and 5005 before 5006, to
    // catch a lookup that slips by one.
    for (int id : {0, -1, 1, 129, 5005, 59141, 1 << 30}) EXPECT_TRUE(LoadString(id).empty()) << id;
}

}  // namespace
