// One TCP connection carrying ONC RPC calls of one program, encoded with
// libtirpc's XDR routines and record marking done here: a call is one send,
// its wait one poll that also watches a wake-up another thread can give, and
// a reply is matched to its call by number, so the late reply of a call that
// gave up is passed over. Sends never raise SIGPIPE.
#pragma once

#include <rpc/rpc.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "wake_event.h"

class RpcChannel {
public:
    enum class Result {
        kDone,       // the reply came and was decoded
        kTimedOut,   // no reply within the time
        kCancelled,  // Cancel() ended the wait
        kLost,       // the connection failed or was closed
        kRefused,    // the peer refused the call, or its reply could not be decoded
    };

    RpcChannel() = default;
    ~RpcChannel();
    RpcChannel(const RpcChannel&) = delete;
    RpcChannel& operator=(const RpcChannel&) = delete;

    // Takes over a connected socket. Calls are numbered from firstXid
    // (random unless given).
    bool Open(int fd, uint32_t program, uint32_t version, uint32_t firstXid = RandomXid());
    static uint32_t RandomXid();
    bool IsOpen() const { return fd_ >= 0; }
    // One call, waiting at most timeoutMs (< 0: for ever) for its reply.
    Result Call(uint32_t procedure, xdrproc_t encode, const void* arguments, xdrproc_t decode,
                void* reply, int timeoutMs);
    // A call whose reply nobody waits for; it is passed over when it comes.
    Result Send(uint32_t procedure, xdrproc_t encode, const void* arguments);
    // From any thread: the wait in progress, and every one after it until
    // ResetCancel(), ends with kCancelled.
    void Cancel();
    void ResetCancel();
    void Close();
    // Throws away what has arrived and not been read (a channel whose
    // replies are never awaited).
    void DropArrived();

private:
    Result SendCall(uint32_t xid, uint32_t procedure, xdrproc_t encode, const void* arguments,
                    int timeoutMs);
    // Waits until the socket is ready for events; kDone when it is.
    Result Wait(short events, int timeoutMs);
    // The next whole record from the buffered bytes (in place when it is one
    // fragment, as records mostly are), or false.
    bool TakeRecord(const char** data, size_t* size);

    int fd_ = -1;
    WakeEvent wake_;
    uint32_t program_ = 0;
    uint32_t version_ = 0;
    uint32_t nextXid_ = 0;
    std::vector<char> out_;  // the encoded call, record mark first
    std::vector<char> in_;   // received bytes from inStart_ to inEnd_ are not taken yet
    size_t inStart_ = 0;
    size_t inEnd_ = 0;
    std::vector<char> record_;  // a record of several fragments, joined
};
