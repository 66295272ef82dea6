// A part of the simulator served by the server's one poll loop beside the
// line-protocol clients: it names the descriptors it waits on, serves what
// they report, and says when it has something due without them.
#pragma once

#include <poll.h>

#include <chrono>
#include <vector>

class PollService {
public:
    using Clock = std::chrono::steady_clock;
    // What NextDue gives when something is due at once.
    static constexpr Clock::time_point kAtOnce{};
    virtual ~PollService() = default;
    // Appends the descriptors to wait on this round.
    virtual void AddPollFds(std::vector<pollfd>* fds) = 0;
    // Serves the round; fds are the entries it appended, with their events.
    virtual void Serve(const pollfd* fds, size_t count, Clock::time_point now) = 0;
    // The earliest time something is due without input: kAtOnce for at
    // once, Clock::time_point::max() for nothing.
    virtual Clock::time_point NextDue() const = 0;
};
