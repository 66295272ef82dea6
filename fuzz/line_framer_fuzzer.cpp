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
#include "stream_cuts.h"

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
    InPieces(stream, length, seed, [&](const char* from, size_t count) {
        pieces.Append(from, count);
        Drain(pieces, &cut);
    });
    FUZZ_CHECK(all == cut);
    for (const auto& [result, message] : all) FUZZ_CHECK(message.size() <= limit);
    return 0;
}
