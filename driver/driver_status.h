// Status codes of our driver library. Negative means failure; VISA's own
// codes pass through unchanged.
#pragma once

#include <cstdint>

namespace driver_status {
constexpr int32_t kInvalidSession = static_cast<int32_t>(0xBFFC0D01u);
constexpr int32_t kNoVisaLibrary = static_cast<int32_t>(0xBFFC0D02u);
constexpr int32_t kBadReply = static_cast<int32_t>(0xBFFC0D03u);
constexpr int32_t kBadBlock = static_cast<int32_t>(0xBFFC0D04u);
constexpr int32_t kBadParameter = static_cast<int32_t>(0xBFFC0D05u);
constexpr int32_t kUnreadableFile = static_cast<int32_t>(0xBFFC0D06u);
constexpr int32_t kInstrumentError = static_cast<int32_t>(0xBFFC0D07u);
constexpr int32_t kNotThisInstrument = static_cast<int32_t>(0xBFFC0D08u);
constexpr int32_t kNoText = static_cast<int32_t>(0xBFFC0D09u);
constexpr int32_t kAlgorithmTooLarge = static_cast<int32_t>(0xBFFC0D0Au);
}  // namespace driver_status

// Our text for a status, or null when there is none.
const char* DriverStatusText(int32_t status);
