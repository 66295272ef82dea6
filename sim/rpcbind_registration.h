// The simulator's entry in the system's rpcbind, when one runs: made at
// start, taken out when the object goes.
#pragma once

#include <cstdint>
#include <vector>

// An rpcbind (or any portmapper) answers a NULL call on 127.0.0.1:111 within
// timeoutMs.
bool PortmapperAnswers(int port, int timeoutMs);

class RpcbindRegistration {
public:
    RpcbindRegistration() = default;
    ~RpcbindRegistration();
    RpcbindRegistration(const RpcbindRegistration&) = delete;
    RpcbindRegistration& operator=(const RpcbindRegistration&) = delete;

    // Registers (program, version) over TCP at port; false when rpcbind refused.
    bool Set(uint32_t program, uint32_t version, int port);

private:
    struct Entry {
        uint32_t program, version;
    };
    std::vector<Entry> entries_;
};
