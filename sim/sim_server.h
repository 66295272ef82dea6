// The simulator's network side: a listening socket on 127.0.0.1, its clients
// and one poll loop that serves them all until asked to stop. Each round
// serves every client a bounded share, so no client can starve the others.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "client_connection.h"
#include "instrument_model.h"
#include "message_log.h"
#include "poll_service.h"

class SimServer {
public:
    using Clock = ClientConnection::Clock;
    // How long accepting pauses when no descriptor is left for a client.
    static constexpr std::chrono::milliseconds kAcceptPause{100};

    SimServer(InstrumentModel* model, MessageLog* log) : model_(model), log_(log) {}
    ~SimServer();

    // Binds 127.0.0.1:port (0 picks a free port); false with the reason in error.
    bool Listen(int port, std::string* error);
    int Port() const { return port_; }
    // Serves service in the same loop too (it must outlive Run).
    void AddService(PollService* service) { services_.push_back(service); }
    // Serves until stopFd becomes readable.
    void Run(int stopFd);
    // Accept calls that failed for want of a descriptor (readable from any thread).
    size_t AcceptFailures() const { return acceptFailures_.load(); }

private:
    void Accept(Clock::time_point now);
    int PollTimeoutMs(Clock::time_point now) const;
    void BoundOpenLines(std::vector<bool>* keep) const;

    InstrumentModel* model_;
    MessageLog* log_;
    int listenFd_ = -1;
    int port_ = 0;
    std::vector<std::unique_ptr<ClientConnection>> clients_;
    std::vector<PollService*> services_;
    Clock::time_point acceptPausedUntil_{};
    std::atomic<size_t> acceptFailures_{0};
};
