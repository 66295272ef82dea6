#include "line_framer.h"

#include <algorithm>

void LineFramer::Clear() {
    buffer_.clear();
    skipping_ = false;
}

LineFramer::Result LineFramer::Next(std::string* message) {
    if (skipping_) {
        size_t end = buffer_.find('\n');
        if (end == std::string::npos) {
            buffer_.clear();
            return Result::kNone;
        }
        buffer_.erase(0, end + 1);
        skipping_ = false;
    }
    bool text = true;
    bool tooLong = false;
    char quote = 0;
    for (size_t i = 0; i < buffer_.size(); ++i) {
        if (i >= max_) {
            tooLong = true;
            break;
        }
        unsigned char c = static_cast<unsigned char>(buffer_[i]);
        if (c == '\n') {
            message->assign(buffer_, 0, i);
            buffer_.erase(0, i + 1);
            return text ? Result::kMessage : Result::kNotText;
        }
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = static_cast<char>(c);
        } else if (c == '#' && i + 1 < buffer_.size() && buffer_[i + 1] >= '1' &&
                   buffer_[i + 1] <= '9') {
            size_t width = static_cast<size_t>(buffer_[i + 1] - '0');
            if (i + 2 + width > buffer_.size()) return Result::kNone;  // digits still coming
            size_t claimed = 0;
            bool digits = true;
            for (size_t k = 0; k < width; ++k) {
                char d = buffer_[i + 2 + k];
                if (d < '0' || d > '9')
                    digits = false;
                else
                    claimed = claimed * 10 + static_cast<size_t>(d - '0');
            }
            if (digits) {
                size_t end = i + 2 + width + claimed;
                if (end > max_) {  // can never fit: thrown away below
                    tooLong = true;
                    break;
                }
                if (end > buffer_.size()) return Result::kNone;
                i = end - 1;
                continue;
            }
        }
        if ((c < 0x20 && c != '\t' && c != '\r') || c >= 0x7F) text = false;
    }
    if (buffer_.size() < max_ && !tooLong) return Result::kNone;
    size_t end = buffer_.find('\n', std::min(max_, buffer_.size()));
    if (end == std::string::npos) {
        buffer_.clear();
        skipping_ = true;
    } else {
        buffer_.erase(0, end + 1);
    }
    return Result::kTooLong;
}
