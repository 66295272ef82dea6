// What is left of a deadline, as the wait poll() takes.
#pragma once

#include <chrono>

// Milliseconds until deadline, 0 once it has passed; -1 (no end) when forever.
inline int RemainingMs(std::chrono::steady_clock::time_point deadline, bool forever = false) {
    if (forever) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    return left > 0 ? static_cast<int>(left) : 0;
}
