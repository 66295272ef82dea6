// Cuts the byte stream of a connection into program messages: a message
// ends at a newline that is not inside a definite-length block. A line that
// begins with "&DCL" after a newline inside a block still ends the unfinished
// message there (it is thrown away), so a device clear always gets through.
// A message past the limit is thrown away whole as it arrives, its blocks by
// their declared length, so that nothing inside them is taken for a message.
//
// Callable without a socket: Append what arrived, then call Next until kNone.
#pragma once

#include <cstddef>
#include <string>

class LineFramer {
public:
    enum class Result {
        kNone,     // no complete message yet
        kMessage,  // *message holds one, without its newline
        kTooLong,  // a message longer than the limit was thrown away (RefusedQuery)
        kNotText,  // a message with bytes that are not text was thrown away
    };

    explicit LineFramer(size_t maxMessage) : max_(maxMessage) {}
    void Append(const char* data, size_t size) { buffer_.append(data, size); }
    Result Next(std::string* message);
    void Clear();
    // A message has begun and not yet ended (bytes held, or an over-long one
    // being thrown away).
    bool Unfinished() const { return discarding_ || start_ < buffer_.size(); }
    // The message last refused as too long held a '?' outside its strings and
    // blocks: a query, which still gets its (empty) answer.
    bool RefusedQuery() const { return refusedQuery_; }
    // The bytes of the unfinished message held now.
    size_t HeldBytes() const { return buffer_.size() - start_; }
    // Bytes looked at so far: each byte once, however it arrives.
    size_t ScannedBytes() const { return scanned_; }

private:
    void Consume(size_t end);  // the bytes before end are taken
    // No complete message yet: the scan goes on from at next time. A message
    // being thrown away lets go of the bytes already looked at.
    Result Wait(size_t at);

    std::string buffer_;
    size_t start_ = 0;  // where the next message begins in buffer_
    size_t max_;
    bool discarding_ = false;  // the unfinished message is past the limit
    bool query_ = false;       // the unfinished message has a '?' outside strings and blocks
    bool refusedQuery_ = false;
    // Where the scan of the unfinished message stopped, and what it had seen.
    size_t scan_ = 0;      // from start_
    size_t blockEnd_ = 0;  // from start_: the end of the block being scanned, if any
    char quote_ = 0;
    bool text_ = true;
    size_t scanned_ = 0;
};
