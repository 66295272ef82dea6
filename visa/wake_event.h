// A wake-up that another thread gives a wait: an eventfd polled beside the
// socket, readable from Signal() until Reset().
#pragma once

#include <atomic>

class WakeEvent {
public:
    WakeEvent() = default;
    ~WakeEvent() { Close(); }
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    bool Open();
    void Close();
    // From any thread.
    void Signal();
    void Reset();
    // What to poll for POLLIN; -1 while closed.
    int Fd() const { return fd_; }

private:
    std::atomic<int> fd_{-1};
};
