// One client of the simulator: its input framing, the messages waiting their
// turn, a reply held back while the instrument is busy, and unsent output.
// Messages of one client run strictly in order; a device clear line jumps the
// queue, throws away what waits and is echoed once the client's input and
// output are clear.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "instrument_model.h"
#include "line_framer.h"
#include "message_log.h"

class ClientConnection {
public:
    using Clock = std::chrono::steady_clock;

    ClientConnection(int fd, InstrumentModel* model, MessageLog* log);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    int Fd() const { return fd_; }
    // Takes what arrived; false when the client went away.
    bool Receive();
    // Runs the messages whose turn has come; false when the connection must close.
    bool Process(Clock::time_point now);
    // Sends what it can; false when the client went away.
    bool Flush();
    bool HasOutput() const { return !output_.empty(); }
    bool Busy() const { return busy_; }
    Clock::time_point BusyUntil() const { return busyUntil_; }

private:
    struct Incoming {
        LineFramer::Result kind;
        std::string text;
    };
    void TakeMessages();  // from the framer into the queue
    void DeviceClear(const std::string& line);

    int fd_;
    InstrumentModel* model_;
    MessageLog* log_;
    LineFramer framer_;
    std::deque<Incoming> queued_;
    size_t queuedBytes_ = 0;
    std::string output_;
    bool busy_ = false;
    Clock::time_point busyUntil_;
    std::string heldReply_;
    bool holding_ = false;
};
