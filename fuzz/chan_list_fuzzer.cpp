// Channel-list texts: the set stays within its bounds, and the numbers it
// holds, written back as a plain list, read back as the same set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/chan_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ChannelSet set = ParseChannelList(text);  // reads up to the first NUL
    FUZZ_CHECK(set.last >= -1 && set.Count() <= ChannelSet::kCapacity);
    bool digit = false;
    for (char c : text.substr(0, text.find('\0'))) digit = digit || (c >= '0' && c <= '9');
    FUZZ_CHECK(digit || set.Empty());

    std::string written;
    for (int i = 0; i < set.Count(); ++i) {
        FUZZ_CHECK(set.entries[i] >= 0);
        if (i > 0) written += ',';
        written += std::to_string(set.entries[i]);
    }
    const ChannelSet again = ParseChannelList(written);
    FUZZ_CHECK(again.Count() == set.Count());
    for (int i = 0; i < set.Count(); ++i) FUZZ_CHECK(again.entries[i] == set.entries[i]);
    return 0;
}
