// A bare ONC RPC client over TCP for the simulator's VXI-11 and portmapper
// tests: calls built with the generated XDR routines, replies read with a
// time limit and taken apart, and raw bytes for what a proper client never
// sends.
#pragma once

#include <rpc/rpc.h>

#include <cstdint>
#include <string>

#include "rpc_record.h"

struct RpcReply {
    bool came = false;  // a whole reply record arrived in time
    uint32_t xid = 0;
    uint32_t replyStat = 0;   // 0 accepted, 1 denied
    uint32_t acceptStat = 0;  // of an accepted one: 0 success, 1..5 the refusals
    std::string body;         // what follows the status: results, or mismatch bounds
};

class RpcTestClient {
public:
    explicit RpcTestClient(int port);  // 127.0.0.1
    ~RpcTestClient();
    RpcTestClient(const RpcTestClient&) = delete;
    RpcTestClient& operator=(const RpcTestClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // Sends a call (one record); its xid.
    uint32_t Send(uint32_t program, uint32_t version, uint32_t procedure, xdrproc_t args,
                  void* value, uint32_t rpcVersion = 2);
    bool SendRaw(const std::string& bytes);
    // The next reply within timeoutMs.
    RpcReply Receive(int timeoutMs = 5000);
    // The peer closed the connection within timeoutMs (replies before it are skipped).
    bool ClosedWithin(int timeoutMs);

    // A call and its result decoded with results; false when no success came.
    bool Call(uint32_t program, uint32_t procedure, xdrproc_t args, void* value, xdrproc_t results,
              void* result, int timeoutMs = 5000);

    // The call record Send would frame, for seeds and raw variations.
    static std::string CallRecord(uint32_t xid, uint32_t program, uint32_t version,
                                  uint32_t procedure, xdrproc_t args, void* value,
                                  uint32_t rpcVersion = 2);
    static bool Decode(const std::string& body, xdrproc_t results, void* result);

private:
    bool Fill(int timeoutMs);
    int fd_ = -1;
    uint32_t nextXid_ = 0x5100;
    RecordReader reader_{64u << 20};
};
