// The simulator's framing: what comes out of a byte stream does not depend on
// how the stream is cut into arrivals, and no message is longer than the
// limit. The first bytes choose the limit and the cuts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "line_framer.h"

namespace {

using Outcome = std::vector<std::pair<LineFramer::Result, std::string>>;

void Drain(LineFramer& framer, Outcome* out) {
    std::string message;
    for (;;) {
        const LineFramer::Result r = framer.Next(&message);
        if (r == LineFramer::Result::kNone) return;
        out->emplace_back(r, r == LineFramer::Result::kMessage ? message : std::string());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t limit = 1 + data[0] % 96;  // small, so that limits are met often
    const uint8_t seed = data[1];
    const char* stream = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;

    LineFramer whole(limit);
    Outcome all;
    whole.Append(stream, length);
    Drain(whole, &all);

    LineFramer pieces(limit);
    Outcome cut;
    uint32_t state = seed * 2654435761u + 1;
    for (size_t at = 0; at < length;) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(length - at, 1 + (state >> 16) % 17);
        pieces.Append(stream + at, piece);
        Drain(pieces, &cut);
        at += piece;
    }
    FUZZ_CHECK(all == cut);
    for (const auto& [result, message] : all) FUZZ_CHECK(message.size() <= limit);
    return 0;
}
