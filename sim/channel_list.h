// Channel lists as commands carry them: "(@100:107,110)".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class ListParse {
    kOk,
    kBad,      // not a list, or a number out of range
    kTooLong,  // more entries than the caller takes
};

// Reads a list whose numbers lie in min..max; ranges may run downwards. A
// list is read only up to maxEntries numbers (ranges counted in full), so a
// short text of repeated ranges cannot grow without bound.
ListParse ParseChannelList(const std::string& text, int min, int max, size_t maxEntries,
                           std::vector<int>* numbers);
// The compact text of numbers: consecutive runs become first:last.
std::string FormatChannelList(const std::vector<int>& numbers);
