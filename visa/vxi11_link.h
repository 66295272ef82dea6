// The VXI-11 link: ONC RPC to a LAN instrument or a LAN-to-VXI/GPIB gateway.
// The core channel carries writes, reads, clears and the status byte; the
// abort channel ends a call in progress on the core channel. Every call
// bounds its wait by the session's time-out and hands it to the instrument
// as the call's io_timeout.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "instr_link.h"

struct __rpc_client;

class Vxi11Link : public InstrLink {
public:
    // port: the core channel's port; empty asks the host's portmapper.
    // device: the name the host knows the instrument by (inst0, gpib0,24).
    Vxi11Link(std::string host, std::string port, std::string device);
    ~Vxi11Link() override;

    ViStatus Open(int timeoutMs) override;
    bool Dropped() const override { return dropped_; }
    ViStatus Write(const ViByte* data, ViUInt32 count, const LinkIo& io) override;
    ViStatus Read(ViByte* buffer, ViUInt32 count, const LinkIo& io, ViUInt32* got) override;
    ViStatus Clear(int timeoutMs) override;
    ViStatus ReadStatusByte(ViUInt16* statusByte, int timeoutMs) override;
    void Cancel(int timeoutMs) override;
    void Break() override;
    void Close() override;

    // The portmapper's port on the host: 111, or K5830_VXI11_PORTMAPPER_PORT.
    static std::string PortmapperPort();

private:
    using Client = __rpc_client;
    // One call on the core channel, waiting at most timeoutMs (< 0: for
    // ever). A call the wait cut short is aborted on the abort channel.
    ViStatus Call(unsigned long procedure, void* encode, void* parameters, void* decode,
                  void* reply, int timeoutMs);
    ViStatus OpenChannels(int timeoutMs);
    void SendAbort();
    void CloseChannels();

    const std::string host_;
    const std::string port_;
    const std::string device_;
    Client* core_ = nullptr;  // used under the session's locks
    std::atomic<long> linkId_{0};  // Cancel reads it from another thread
    unsigned long maxRecvSize_ = 0;
    std::mutex sideMutex_;     // the abort channel and the core socket, for Cancel and Break
    Client* abort_ = nullptr;  // under sideMutex_
    int coreFd_ = -1;          // under sideMutex_
    std::atomic<bool> dropped_{true};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> inCall_{false};
};
