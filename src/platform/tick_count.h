// Milliseconds since an arbitrary start, as an unsigned 32-bit count that
// wraps after about 49.7 days. Compare ticks by unsigned subtraction.
#pragma once

#include <cstdint>

uint32_t GetTickCount();

// Milliseconds from start to now, correct across a wrap of the count as long
// as less than 49.7 days lie between them.
inline uint32_t TicksElapsed(uint32_t start, uint32_t now) { return now - start; }
