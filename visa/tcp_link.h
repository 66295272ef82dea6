// One TCP connection of a VISA session, with time-outs on every wait and a
// wake-up that lets another thread cancel a wait in progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "visa_api.h"

class TcpLink {
public:
    TcpLink() = default;
    ~TcpLink();
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    // Connects with TCP_NODELAY set; VI_ERROR_RSRC_NFOUND when refused or
    // unreachable, VI_ERROR_TMO when it takes longer than timeoutMs.
    ViStatus Connect(const std::string& host, const std::string& port, int timeoutMs);
    // Sends all bytes; timeoutMs < 0 waits for ever.
    ViStatus Send(const void* data, size_t size, int timeoutMs);
    // Waits for data and appends what arrived to into. VI_ERROR_ABORT when
    // Cancel() woke the wait, VI_ERROR_CONN_LOST when the peer closed.
    ViStatus Receive(std::string& into, int timeoutMs);
    // The same with a plain blocking receive: one system call per wait, but
    // Cancel() cannot end it (data arriving or Shutdown() does).
    ViStatus ReceiveBlocking(std::string& into, int timeoutMs);

    void Cancel();
    void ResetCancel();
    // Ends every wait on the link for good (the peer sees the connection close).
    void Shutdown();
    void Close();

private:
    ViStatus Wait(short events, int timeoutMs);
    int fd_ = -1;
    std::atomic<int> wakeFd_{-1};    // Cancel() may come from another thread
    std::atomic<bool> lost_{false};  // the peer closed: every later call fails at once
    int receiveTimeoutMs_ = -2;      // what SO_RCVTIMEO is set to; -2: not set yet
};
