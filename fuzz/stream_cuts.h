// The cuts of the framing fuzzers: a stream handed over in pieces of 1 to 17
// bytes, their sizes drawn from seed, so that what comes out can be compared
// with the stream handed over whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

template <typename Feed>
void InPieces(const char* stream, size_t length, uint8_t seed, Feed feed) {
    uint32_t state = seed * 2654435761u + 1;
    for (size_t at = 0; at < length;) {
        state = state * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(length - at, 1 + (state >> 16) % 17);
        feed(stream + at, piece);
        at += piece;
    }
}
