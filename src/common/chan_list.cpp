#include "common/chan_list.h"

namespace {

constexpr int32_t kLargestEntry = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at p and moves p past it. The value saturates at
// kLargestEntry: no overflow however long the run.
int32_t ReadNumber(const char*& p) {
    int32_t value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLargestEntry) value = kLargestEntry;
    }
    return value;
}

// Adds n; false once the set is full, which ends the reading.
bool Add(ChannelSet& set, int32_t n) {
    if (set.Count() >= ChannelSet::kCapacity) return false;
    ++set.last;
    set.entries[set.last] = static_cast<int16_t>(n);
    return true;
}

}  // namespace

ChannelSet ParseChannelList(const char* text) {
    ChannelSet set;
    if (!text) return set;
    const char* p = text;
    for (;;) {
        while (*p && !IsDigit(*p)) ++p;
        if (!*p) break;
        const int32_t a = ReadNumber(p);
        while (*p == ' ') ++p;
        if (*p != ':') {
            if (!Add(set, a) || !*p) break;
            continue;
        }
        while (*p && !IsDigit(*p)) ++p;
        if (!*p) break;  // "a:" with no end adds nothing
        const int32_t b = ReadNumber(p);
        bool room = true;
        for (int32_t n = a; n <= b && room; ++n) room = Add(set, n);
        if (!room) break;
    }
    return set;
}
