// The simulator's own portmapper (program 100000, version 2) for when no
// rpcbind runs: it answers NULL, GETPORT and DUMP for the programs the
// simulator serves, over TCP and UDP on one port of 127.0.0.1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "poll_service.h"
#include "rpc_connection.h"

class Portmapper : public PollService {
public:
    static constexpr uint32_t kProgram = 100000;
    static constexpr uint32_t kVersion = 2;
    static constexpr int kStandardPort = 111;
    static constexpr size_t kMaxRecord = 4096;  // no portmapper call is longer

    Portmapper() = default;
    ~Portmapper() override;

    // TCP and UDP on 127.0.0.1:port (0: a free port); false with the reason in error.
    bool Listen(int port, std::string* error);
    int Port() const { return port_; }
    // GETPORT of (program, version, protocol) answers port; protocol is
    // IPPROTO_TCP or IPPROTO_UDP.
    void Map(uint32_t program, uint32_t version, uint32_t protocol, int port);

    // The reply to one call, without record marking; false when it is no call.
    bool Answer(const std::string& call, std::string* reply) const;

    void AddPollFds(std::vector<pollfd>* fds) override;
    void Serve(const pollfd* fds, size_t count, Clock::time_point now) override;
    Clock::time_point NextDue() const override;

private:
    struct Mapping {
        uint32_t program, version, protocol, port;
    };
    void ServeDatagrams();
    // A client idle this long within a call is closed.
    static constexpr int kIdleTimeoutMs = 30000;
    int tcpFd_ = -1, udpFd_ = -1;
    int port_ = 0;
    std::vector<Mapping> mappings_;
    std::vector<std::unique_ptr<RpcConnection>> connections_;
};
