// Turns instrument reply texts into the values the driver functions return.
#pragma once

#include <cstdint>
#include <string>

namespace reply_parsing {

// The reply without surrounding blanks as a whole integer (NR1, or an NR3
// with an integral value in range); false for anything else.
bool ToInt32(const std::string& reply, int32_t* value);
// The reply without surrounding blanks as a real; false for anything else.
bool ToReal64(const std::string& reply, double* value);
// An error queue entry: code,"message". The message loses its quotes and
// doubled quotes inside it become single ones.
bool ToErrorEntry(const std::string& reply, int32_t* code, std::string* message);
// Field index (from 0) of a comma-separated reply such as "*IDN?"'s, trimmed.
bool Field(const std::string& reply, int index, std::string* field);

}  // namespace reply_parsing
