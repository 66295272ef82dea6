#include "line_framer.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char kClearLine[] = "&DCL";
constexpr size_t kClearLength = sizeof kClearLine - 1;
// An emptied buffer larger than this lets go of its memory: a client idle
// after one long message does not keep its room.
constexpr size_t kKeptCapacity = 256u << 10;
constexpr size_t kNoClear = static_cast<size_t>(-1);

// The first newline in data[from, stop) that a clear line follows, or that
// too few bytes follow (up to size) to tell; kNoClear when there is none.
size_t FindClearAfterNewline(const char* data, size_t from, size_t stop, size_t size) {
    // Newlines so near the end that the bytes after them are still coming.
    const size_t undecided = size > kClearLength ? std::max(from, size - kClearLength) : from;
    const size_t ampEnd = std::min(stop, undecided) + 1;  // where a decided clear line's '&' ends
    for (size_t at = from + 1; at < ampEnd;) {
        const void* found = std::memchr(data + at, kClearLine[0], ampEnd - at);
        if (!found) break;
        const size_t amp = static_cast<size_t>(static_cast<const char*>(found) - data);
        if (data[amp - 1] == '\n' && std::memcmp(data + amp, kClearLine, kClearLength) == 0)
            return amp - 1;
        at = amp + 1;
    }
    if (undecided < stop)
        if (const void* found = std::memchr(data + undecided, '\n', stop - undecided))
            return static_cast<size_t>(static_cast<const char*>(found) - data);
    return kNoClear;
}

}  // namespace

void LineFramer::Clear() {
    buffer_.clear();
    start_ = 0;
    scan_ = blockEnd_ = 0;
    quote_ = 0;
    text_ = true;
    discarding_ = query_ = false;
}

// Messages are taken from start_ on; the taken part goes in one erase once it
// is the larger part, so a chunk of many short messages costs no more than
// one pass over it.
void LineFramer::Consume(size_t end) {
    start_ = end;
    scan_ = blockEnd_ = 0;
    quote_ = 0;
    text_ = true;
    discarding_ = query_ = false;
    if (start_ >= buffer_.size()) {
        if (buffer_.capacity() > kKeptCapacity)
            std::string().swap(buffer_);
        else
            buffer_.clear();
        start_ = 0;
    } else if (start_ > buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

LineFramer::Result LineFramer::Wait(size_t at) {
    scan_ = at;
    if (discarding_) {
        buffer_.erase(start_, at);
        blockEnd_ = blockEnd_ > at ? blockEnd_ - at : 0;
        scan_ = 0;
    }
    return Result::kNone;
}

// The scan of an unfinished message resumes where the last call stopped, so a
// message arriving a few bytes at a time is still looked at once.
LineFramer::Result LineFramer::Next(std::string* message) {
    for (;;) {
        const size_t size = buffer_.size() - start_;  // what is waiting, from start_
        const char* data = buffer_.data() + start_;
        size_t i = scan_;
        bool cut = false;  // a device clear line ends the message inside a block
        while (i < size) {
            if (i >= max_) discarding_ = true;
            if (i < blockEnd_) {
                // Block bytes are data, newlines included, unless a clear line follows one.
                // Only a newline before a clear line matters; such a line
                // begins with '&', which block data (source text) seldom holds.
                size_t stop = std::min(blockEnd_, size);
                size_t newline = FindClearAfterNewline(data, i, stop, size);
                if (newline == kNoClear) {
                    scanned_ += stop - i;
                    i = stop;
                    continue;
                }
                scanned_ += newline + 1 - i;
                if (size - newline - 1 < kClearLength) return Wait(newline);  // cannot tell yet
                Consume(start_ + newline + 1);
                cut = true;
                break;
            }
            unsigned char c = static_cast<unsigned char>(data[i]);
            if (c == '\n') {
                ++scanned_;
                if (discarding_) {
                    refusedQuery_ = query_;
                    Consume(start_ + i + 1);
                    return Result::kTooLong;
                }
                if (start_ == 0 && i + 1 == buffer_.size()) {
                    // The message is all there is: it takes the buffer as it is.
                    buffer_.pop_back();
                    message->swap(buffer_);
                    buffer_.clear();
                } else {
                    message->assign(data, i);
                }
                bool text = text_;
                Consume(start_ + i + 1);
                return text ? Result::kMessage : Result::kNotText;
            }
            if (quote_) {
                if (c == quote_) quote_ = 0;
            } else if (c == '\'' || c == '"') {
                quote_ = static_cast<char>(c);
            } else if (c == '?') {
                query_ = true;
            } else if (c == '#') {
                // the digit that would make it a block is still coming
                if (i + 1 >= size) return Wait(i);
                char w = data[i + 1];
                if (w >= '1' && w <= '9') {
                    size_t width = static_cast<size_t>(w - '0');
                    if (i + 2 + width > size) return Wait(i);  // digits still coming
                    size_t claimed = 0;
                    bool digits = true;
                    for (size_t k = 0; k < width; ++k) {
                        char d = data[i + 2 + k];
                        if (d < '0' || d > '9')
                            digits = false;
                        else
                            claimed = claimed * 10 + static_cast<size_t>(d - '0');
                    }
                    if (digits) {
                        size_t end = i + 2 + width + claimed;
                        // can never fit: thrown away as it comes, to its declared end
                        if (end > max_) discarding_ = true;
                        scanned_ += 2 + width;
                        blockEnd_ = end;
                        // Room for the whole block at once, not grown chunk by chunk.
                        if (!discarding_) {
                            buffer_.reserve(start_ + end + 1);
                            data = buffer_.data() + start_;
                        }
                        i += 2 + width;
                        continue;
                    }
                }
            }
            if ((c < 0x20 && c != '\t' && c != '\r') || c >= 0x7F) text_ = false;
            ++scanned_;
            ++i;
        }
        if (!cut) return Wait(i);
    }
}
