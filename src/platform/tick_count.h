// Milliseconds since an arbitrary start, as an unsigned 32-bit count that
// wraps after about 49.7 days. Compare ticks by unsigned subtraction.
#pragma once

#include <cstdint>

uint32_t GetTickCount();
