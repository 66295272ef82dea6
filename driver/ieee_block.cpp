/*
 * Builds blocks by writing a length header before the bytes, and decodes reals from the bytes
 * alone, so a caller must take the header off first.
 */
#include "ieee_block.h"

#include <endian.h>

#include <cstdint>
#include <cstring>

namespace ieee_block {

std::string Header(size_t length) {
    std::string digits = std::to_string(length);
    // A length of 800 has three digits and gives "#3800"; an empty payload gives "#10".
    return "#" + std::to_string(digits.size()) + digits;
}

void AppendReals(const double* values, size_t count, std::string* out) {
    out->append(Header(count * 8));
    size_t at = out->size();
    out->resize(at + count * 8);
    for (size_t i = 0; i < count; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        bits = htobe64(bits);
        // The header's length varies, so a real can start at any offset; memcpy needs no
        // alignment.
        std::memcpy(&(*out)[at + i * 8], &bits, 8);
    }
}

void AppendBytes(const std::string& bytes, std::string* out) {
    out->append(Header(bytes.size()));
    out->append(bytes);
}

void DecodeReals(const char* payload, size_t count, double* out) {
    for (size_t i = 0; i < count; ++i) {
        uint64_t bits;
        std::memcpy(&bits, payload + i * 8, 8);
        bits = be64toh(bits);
        std::memcpy(&out[i], &bits, 8);
    }
}

bool DecodeReals(const std::string& payload, std::vector<double>* values) {
    // An empty payload passes and gives an empty vector.
    if (payload.size() % 8 != 0) return false;
    values->resize(payload.size() / 8);
    DecodeReals(payload.data(), values->size(), values->data());
    return true;
}

}  // namespace ieee_block
