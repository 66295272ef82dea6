// Definite-length blocks of reals: any payload of whole reals decodes and
// encodes back to the same bytes behind a header that names its length, and
// both decoders agree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ieee_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string payload(reinterpret_cast<const char*>(data), size);
    std::vector<double> values;
    const bool whole = ieee_block::DecodeReals(payload, &values);
    FUZZ_CHECK(whole == (size % 8 == 0));
    if (!whole) return 0;
    FUZZ_CHECK(values.size() == size / 8);

    std::vector<double> direct(values.size());
    ieee_block::DecodeReals(payload.data(), direct.size(), direct.data());
    if (size > 0)
        FUZZ_CHECK(std::memcmp(direct.data(), values.data(), size) == 0);  // bits, NaNs too

    std::string block;
    ieee_block::AppendReals(values.data(), values.size(), &block);
    const std::string header = ieee_block::Header(size);
    FUZZ_CHECK(block.compare(0, header.size(), header) == 0);
    FUZZ_CHECK(block.substr(header.size()) == payload);
    // "#<width><length>": the width digit counts the length digits.
    FUZZ_CHECK(header[0] == '#' && header[1] - '0' == static_cast<int>(header.size()) - 2);
    FUZZ_CHECK(std::stoull(header.substr(2)) == size);

    std::string bytes;
    ieee_block::AppendBytes(payload, &bytes);
    FUZZ_CHECK(bytes == block);
    return 0;
}
