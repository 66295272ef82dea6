// Channel-list texts such as "100:107,110" or "(@1(0:3))" read into the
// ordered list of the numbers they name.
#pragma once

#include <cstdint>
#include <string>

// Every number of a channel list in the order met, ranges expanded and
// duplicates kept. Numbers are stored as written; the consumer decides what
// they mean (100..163 name channels 0..63).
struct ChannelSet {
    static constexpr int kCapacity = 64;

    int16_t entries[kCapacity] = {};
    int16_t last = -1;  // index of the last entry used; -1 when empty

    int Count() const { return last + 1; }
    bool Empty() const { return last < 0; }
};

// Reads text. Every character other than a digit separates numbers; "a:b"
// (blanks allowed before the colon) names a..b, nothing when a > b.
// A text naming more than 64 numbers keeps the first 64. A number above
// 32767 is read as 32767, so a range ending beyond it stops there.
// A null text gives an empty set.
ChannelSet ParseChannelList(const char* text);
inline ChannelSet ParseChannelList(const std::string& text) {
    return ParseChannelList(text.c_str());
}
