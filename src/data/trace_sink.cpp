/*
 * Passes lines between threads through one locked queue: Receive and Add put them in, Take empties
 * it. When the queue is full the oldest line makes room and is counted, so a stalled reader costs
 * lines, not memory without limit.
 */
#include "data/trace_sink.h"

#include <iterator>
#include <utility>

void CTraceSink::Receive(const char* line, void* context) {
    static_cast<CTraceSink*>(context)->Add(line ? line : "");
}

void CTraceSink::Add(const char* line) {
    std::string text(line);  // copied before the lock: callers wait for no copy
    std::lock_guard<std::mutex> lock(lock_);
    if (pending_.size() >= kMaxPending) {
        pending_.pop_front();
        ++dropped_;
    }
    pending_.push_back(std::move(text));
}

std::vector<std::string> CTraceSink::Take(size_t* dropped) {
    std::deque<std::string> taken;
    {
        std::lock_guard<std::mutex> lock(lock_);
        // Only the swap needs the lock; the vector is built after it is released, so adding
        // threads hardly wait.
        taken.swap(pending_);
        *dropped = std::exchange(dropped_, 0);
    }
    return std::vector<std::string>(std::make_move_iterator(taken.begin()),
                                    std::make_move_iterator(taken.end()));
}
