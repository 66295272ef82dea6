// The record marking of ONC RPC over TCP: a record is one or more fragments,
// each behind a 4-byte big-endian header whose top bit marks the last
// fragment and whose other bits give its length.
//
// Callable without a socket: Append what arrived, then call Next until kNone.
// A record longer than the limit is garbled: the stream cannot be trusted
// after it, and the connection is closed.
#pragma once

#include <cstddef>
#include <string>

class RecordReader {
public:
    enum class Result {
        kNone,     // no complete record yet
        kRecord,   // *record holds one
        kGarbled,  // past the limit; nothing more comes out
    };

    explicit RecordReader(size_t maxRecord) : max_(maxRecord) {}
    void Append(const char* data, size_t size);
    Result Next(std::string* record);
    // A record has begun and not yet ended.
    bool Unfinished() const { return Held() > 0; }
    // A whole record (or a garbled one) waits for Next.
    bool Ready() const;
    // Bytes held that Next has not given out.
    size_t Held() const { return buffer_.size() - start_ + record_.size(); }

private:
    size_t max_;
    std::string buffer_;  // from start_: bytes not yet taken into record_
    size_t start_ = 0;
    std::string record_;  // the fragments of the record so far
    bool garbled_ = false;
};

// payload as one record of one fragment.
std::string FrameRecord(const std::string& payload);
