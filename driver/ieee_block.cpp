#include "ieee_block.h"

#include <cstdint>
#include <cstring>

namespace ieee_block {

std::string Header(size_t length) {
    std::string digits = std::to_string(length);
    return "#" + std::to_string(digits.size()) + digits;
}

void AppendReals(const double* values, size_t count, std::string* out) {
    out->append(Header(count * 8));
    for (size_t i = 0; i < count; ++i) {
        uint64_t bits;
        std::memcpy(&bits, &values[i], 8);
        for (int shift = 56; shift >= 0; shift -= 8)
            out->push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

void AppendBytes(const std::string& bytes, std::string* out) {
    out->append(Header(bytes.size()));
    out->append(bytes);
}

bool DecodeReals(const std::string& payload, std::vector<double>* values) {
    if (payload.size() % 8 != 0) return false;
    values->resize(payload.size() / 8);
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    for (size_t i = 0; i < values->size(); ++i) {
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits = (bits << 8) | bytes[i * 8 + k];
        std::memcpy(&(*values)[i], &bits, 8);
    }
    return true;
}

}  // namespace ieee_block
