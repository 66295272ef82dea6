// Definite-length binary blocks ("#<digits><length><bytes>") of IEEE 754
// 64-bit reals in big-endian byte order, the form both ends of the link use.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ieee_block {

// The block header for a payload of length bytes, e.g. "#3800".
std::string Header(size_t length);
// Appends count reals as a complete block to out.
void AppendReals(const double* values, size_t count, std::string* out);
// Appends bytes as a complete block to out.
void AppendBytes(const std::string& bytes, std::string* out);
// Converts a payload of 8-byte big-endian reals; false when its length is not
// a multiple of 8.
bool DecodeReals(const std::string& payload, std::vector<double>* values);
// Converts count reals from 8 * count payload bytes into out.
void DecodeReals(const char* payload, size_t count, double* out);

}  // namespace ieee_block
