// Numbers that the program, its instruments and its panels agree on.
#pragma once

#include <cstdint>

// Statuses with a meaning of their own (negative: a failure).
// The driver's status for errors waiting in the instrument's error queue.
constexpr int32_t kStatusErrorQueue = static_cast<int32_t>(0xBFFC0D07u);
// The program's own: an operation was started while another one ran.
constexpr int32_t kStatusReentrant = static_cast<int32_t>(0xBFFC0D0Fu);
// VISA's time-out.
constexpr int32_t kStatusTimeout = static_cast<int32_t>(0xBFFF0015u);
// VISA's lost connection: the link to the instrument went down.
constexpr int32_t kStatusConnectionLost = static_cast<int32_t>(0xBFFF00A6u);
// VISA's invalid parameter: the live instrument's own answer to a request
// that the instrument cannot hold (readings beyond its table).
constexpr int32_t kStatusBadRequest = static_cast<int32_t>(0xBFFF0078u);

// The instrument's algorithm memory, in bytes of source: a longer algorithm
// cannot be downloaded.
constexpr uint32_t kAlgMemoryBytes = 16u << 20;

// Elements of the instrument's current value table.
constexpr int32_t kCvtElements = 512;

// Bit of the operation condition that is set while a measurement runs.
constexpr int32_t kMeasuringBit = 16;

// The instrument slot when discovery found none (an emulated or a
// non-VXI instrument); any slot from here up means none.
constexpr uint16_t kNoSlot = 32000;
