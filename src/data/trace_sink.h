// Where the driver's trace lines wait for the user-interface thread: the
// driver's callback adds each line on the thread of its call, and the trace
// window takes them in batches a few times a second.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class CTraceSink {
public:
    // Lines kept while nobody takes them; older ones are dropped and counted.
    static constexpr size_t kMaxPending = 100000;

    // The driver's callback; context is the sink.
    static void Receive(const char* line, void* context);

    void Add(const char* line);
    // The lines since the last take, oldest first; dropped counts those that
    // did not fit meanwhile.
    std::vector<std::string> Take(size_t* dropped);

private:
    std::mutex lock_;
    std::deque<std::string> pending_;
    size_t dropped_ = 0;
};
