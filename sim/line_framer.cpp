#include "line_framer.h"

#include <algorithm>

void LineFramer::Clear() {
    buffer_.clear();
    start_ = 0;
    skipping_ = false;
}

// Messages are taken from start_ on; the taken part goes in one erase once it
// is the larger part, so a chunk of many short messages costs no more than
// one pass over it.
void LineFramer::Consume(size_t end) {
    start_ = end;
    if (start_ >= buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

LineFramer::Result LineFramer::Next(std::string* message) {
    if (skipping_) {
        size_t end = buffer_.find('\n', start_);
        if (end == std::string::npos) {
            Clear();
            skipping_ = true;
            return Result::kNone;
        }
        Consume(end + 1);
        skipping_ = false;
    }
    bool text = true;
    bool tooLong = false;
    size_t lineEndFrom = max_;  // where a refused message's newline is looked for
    char quote = 0;
    const size_t size = buffer_.size() - start_;  // what is waiting, from start_
    const char* data = buffer_.data() + start_;
    for (size_t i = 0; i < size; ++i) {
        if (i >= max_) {
            tooLong = true;
            break;
        }
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '\n') {
            message->assign(data, i);
            Consume(start_ + i + 1);
            return text ? Result::kMessage : Result::kNotText;
        }
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = static_cast<char>(c);
        } else if (c == '#' && i + 1 < size && data[i + 1] >= '1' && data[i + 1] <= '9') {
            size_t width = static_cast<size_t>(data[i + 1] - '0');
            if (i + 2 + width > max_) {  // its length digits alone do not fit
                tooLong = true;
                lineEndFrom = i;
                break;
            }
            if (i + 2 + width > size) return Result::kNone;  // digits still coming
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
                if (end > max_) {  // can never fit: thrown away to the end of its line
                    tooLong = true;
                    lineEndFrom = i;
                    break;
                }
                if (end > size) return Result::kNone;
                i = end - 1;
                continue;
            }
        }
        if ((c < 0x20 && c != '\t' && c != '\r') || c >= 0x7F) text = false;
    }
    if (size < max_ && !tooLong) return Result::kNone;
    size_t end = buffer_.find('\n', start_ + std::min(lineEndFrom, size));
    if (end == std::string::npos) {
        Clear();
        skipping_ = true;
    } else {
        Consume(end + 1);
    }
    return Result::kTooLong;
}
