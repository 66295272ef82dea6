// The simulator's network side: a listening socket on 127.0.0.1, its clients
// and one poll loop that serves them all until asked to stop.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client_connection.h"
#include "instrument_model.h"
#include "message_log.h"

class SimServer {
public:
    SimServer(InstrumentModel* model, MessageLog* log) : model_(model), log_(log) {}
    ~SimServer();

    // Binds 127.0.0.1:port (0 picks a free port); false with the reason in error.
    bool Listen(int port, std::string* error);
    int Port() const { return port_; }
    // Serves until stopFd becomes readable.
    void Run(int stopFd);

private:
    void Accept();
    int PollTimeoutMs() const;

    InstrumentModel* model_;
    MessageLog* log_;
    int listenFd_ = -1;
    int port_ = 0;
    std::vector<std::unique_ptr<ClientConnection>> clients_;
};
