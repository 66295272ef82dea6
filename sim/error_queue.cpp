#include "error_queue.h"

void ErrorQueue::Push(int code, const std::string& message) {
    if (entries_.size() >= kDepth) {
        // The newest entry gives way, so the older errors survive and the count stays at kDepth.
        entries_.back() = Entry{-350, "Queue overflow"};
        return;
    }
    entries_.push_back(Entry{code, message});
}

std::string ErrorQueue::Pop() {
    if (entries_.empty()) return "0,\"No error\"";
    Entry e = entries_.front();
    entries_.pop_front();
    std::string quoted;
    for (char c : e.message) {
        quoted += c;
        // A quote inside the message is doubled, so a"b goes out as a""b.
        if (c == '"') quoted += '"';
    }
    return std::to_string(e.code) + ",\"" + quoted + "\"";
}
