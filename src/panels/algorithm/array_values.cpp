/*
 * Splits a text at its commas and reads each piece as a number.
 */
#include "panels/algorithm/array_values.h"

#include <cstdlib>

#include "common/numeric_locale.h"
#include "common/text_utils.h"

std::vector<double> ParseArrayValues(const std::string& text) {
    // Has to live until the loop ends, since strtod takes its decimal point from the locale.
    CNumericLocale numbers;
    std::vector<double> values;
    const int length = static_cast<int>(text.size());
    int start = 0;
    for (;;) {
        int pos = FindCharFrom(text, start, ',');
        if (pos < 0) pos = length;
        const std::string item = SubstringBetween(text, start, pos - 1);
        values.push_back(std::strtod(item.c_str(), nullptr));
        start = pos + 1;
        // For "1," the second pass starts at 2, the length, and adds the 0 of the empty item
        // before this ends the loop.
        if (pos >= length) break;
    }
    return values;
}
