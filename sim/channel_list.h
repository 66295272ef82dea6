// Channel lists as commands carry them: "(@100:107,110)".
#pragma once

#include <string>
#include <vector>

// Reads a list whose numbers lie in min..max; ranges may run downwards.
// Returns false for text that is not a list or a number out of range.
bool ParseChannelList(const std::string& text, int min, int max, std::vector<int>* numbers);
// The compact text of numbers: consecutive runs become first:last.
std::string FormatChannelList(const std::vector<int>& numbers);
