// The values text of the array variable dialog: numbers separated by commas.
#pragma once

#include <string>
#include <vector>

// Every comma-separated item read as a decimal number by the C library's
// rules (leading blanks skipped, reading ends at the first character that
// cannot continue the number, 0 when none can be read), with a decimal point
// whatever the locale. An empty item gives 0, so a trailing comma adds a 0;
// an empty text gives one 0.
std::vector<double> ParseArrayValues(const std::string& text);
