// Buffers read from the front: what was taken goes all at once when nothing
// is left, else in one erase once it is the larger part, so a reader taking
// small pieces costs no copy of the whole per piece.
#pragma once

#include <cstddef>
#include <string>

inline void DropTaken(std::string* buffer, size_t* taken) {
    if (*taken == buffer->size()) {
        buffer->clear();
        *taken = 0;
    } else if (*taken > buffer->size() / 2) {
        buffer->erase(0, *taken);
        *taken = 0;
    }
}
