// One client of the simulator's line protocol: its socket, and its share of
// the instrument (InstrumentSession), which frames what arrives and holds the
// output until the socket takes it.
#pragma once

#include <chrono>

#include "instrument_model.h"
#include "instrument_session.h"
#include "message_log.h"

class ClientConnection {
public:
    using Clock = InstrumentSession::Clock;

    ClientConnection(int fd, InstrumentModel* model, MessageLog* log);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    int Fd() const { return fd_; }
    // Takes what arrived; false when the client went away or must close.
    bool Receive(Clock::time_point now);
    // Runs the messages whose turn has come, up to a round's work; false
    // when the connection must close.
    bool Process(Clock::time_point now) { return session_.Process(now); }
    // Sends what it can; false when the client went away.
    bool Flush();
    bool HasOutput() const { return session_.OutputSize() > 0; }
    const InstrumentSession& Session() const { return session_; }

private:
    int fd_;
    InstrumentSession session_;
};
