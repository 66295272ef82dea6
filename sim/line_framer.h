// Cuts the byte stream of a connection into program messages: a message
// ends at a newline that is not inside a definite-length block.
#pragma once

#include <cstddef>
#include <string>

class LineFramer {
public:
    enum class Result {
        kNone,     // no complete message yet
        kMessage,  // *message holds one, without its newline
        kTooLong,  // a message longer than the limit was thrown away
        kNotText,  // a message with bytes that are not text was thrown away
    };

    explicit LineFramer(size_t maxMessage) : max_(maxMessage) {}
    void Append(const char* data, size_t size) { buffer_.append(data, size); }
    Result Next(std::string* message);
    void Clear();

private:
    void Consume(size_t end);  // the bytes before end are taken

    std::string buffer_;
    size_t start_ = 0;  // where the next message begins in buffer_
    size_t max_;
    bool skipping_ = false;  // throwing away the rest of an over-long message
};
