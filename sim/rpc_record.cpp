/*
 * Rebuilds records from a byte stream that may be cut anywhere, and frames outgoing ones. Append
 * gathers raw bytes; Next moves complete fragments into record_ and hands the record out at the
 * last one. start_ marks how far buffer_ has been taken and does not pass its end. Once a record
 * exceeds the limit, the reader stays garbled and drops further input.
 */
#include "rpc_record.h"

#include <cstdint>

#include "taken_bytes.h"

namespace {
constexpr uint32_t kLastFragment = 0x80000000u;

uint32_t Get32(const std::string& bytes, size_t at) {
    auto b = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
}  // namespace

void RecordReader::Append(const char* data, size_t size) {
    if (!garbled_) buffer_.append(data, size);
}

RecordReader::Result RecordReader::Next(std::string* record) {
    if (garbled_) return Result::kGarbled;
    size_t at = start_;
    Result result = Result::kNone;
    while (buffer_.size() - at >= 4) {
        const uint32_t header = Get32(buffer_, at);
        const size_t length = header & ~kLastFragment;
        // Judged from the header alone, before the fragment has arrived, so an announced huge
        // length is not waited for or stored.
        if (record_.size() + length > max_) {
            garbled_ = true;
            buffer_.clear();
            start_ = 0;
            record_.clear();
            return Result::kGarbled;
        }
        // An incomplete fragment stays in the buffer with its header, to be read again after the
        // next Append.
        if (buffer_.size() - at - 4 < length) break;
        record_.append(buffer_, at + 4, length);
        at += 4 + length;
        // A header of 0x80000028 ends the record with 40 bytes; 0x00000028 leaves it open for
        // more.
        if (header & kLastFragment) {
            record->swap(record_);
            record_.clear();
            result = Result::kRecord;
            break;
        }
    }
    start_ = at;
    DropTaken(&buffer_, &start_);
    return result;
}

bool RecordReader::Ready() const {
    if (garbled_) return true;
    // Walks the fragments as Next would, but changes nothing: held stands for the size record_
    // would reach. A record past the limit counts as ready, so that Next gets to report it.
    size_t held = record_.size();
    for (size_t at = start_; buffer_.size() - at >= 4;) {
        const uint32_t header = Get32(buffer_, at);
        const size_t length = header & ~kLastFragment;
        if (held + length > max_) return true;
        if (buffer_.size() - at - 4 < length) return false;
        if (header & kLastFragment) return true;
        held += length;
        at += 4 + length;
    }
    return false;
}

std::string FrameRecord(const std::string& payload) {
    const uint32_t header = kLastFragment | static_cast<uint32_t>(payload.size());
    std::string framed;
    framed.reserve(payload.size() + 4);
    for (int shift = 24; shift >= 0; shift -= 8) framed += static_cast<char>(header >> shift);
    framed += payload;
    return framed;
}
