// One TCP connection of a VISA session, with time-outs on every wait and a
// wake-up that lets another thread cancel a wait in progress.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "visa_api.h"
#include "wake_event.h"

// Connects to host:port within timeoutMs (< 0: for ever) and gives the
// connected socket, blocking, with TCP_NODELAY set. VI_ERROR_RSRC_NFOUND when
// refused or unreachable, VI_ERROR_TMO when it takes longer.
ViStatus ConnectTcp(const std::string& host, const std::string& port, int timeoutMs, int* fd);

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

    // From any thread: the wait in progress, and every one after it until
    // ResetCancel(), ends with VI_ERROR_ABORT.
    void Cancel();
    void ResetCancel();
    void Close();
    // No connection: never made, closed, shut down, or closed by the peer.
    bool Lost() const { return lost_; }

private:
    ViStatus Wait(short events, int timeoutMs);
    int fd_ = -1;
    WakeEvent wake_;                // Cancel() may come from another thread
    std::atomic<bool> lost_{true};  // every call fails at once until Connect() succeeds
};
