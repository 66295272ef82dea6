// The instrument's error queue: oldest first, a fixed depth, and the SCPI
// overflow entry in place of the last one when it is full.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

class ErrorQueue {
public:
    static constexpr size_t kDepth = 30;

    void Push(int code, const std::string& message);
    // The oldest entry as code,"message"; 0,"No error" when empty.
    std::string Pop();
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        int code;
        std::string message;
    };
    std::deque<Entry> entries_;
};
