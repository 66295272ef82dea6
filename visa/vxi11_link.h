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
#include "rpc_channel.h"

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
    void Cancel() override;
    void Close() override;

    // The portmapper's port on the host: 111, or K5830_VXI11_PORTMAPPER_PORT.
    static std::string PortmapperPort();

private:
    // One call on the core channel, the host given timeoutMs as its
    // io_timeout. A call the wait cut short is aborted on the abort channel.
    ViStatus Call(uint32_t procedure, xdrproc_t encode, const void* parameters, xdrproc_t decode,
                  void* reply, int timeoutMs);
    ViStatus OpenChannels(int timeoutMs);
    void SendAbort();

    const std::string host_;
    const std::string port_;
    const std::string device_;
    RpcChannel core_;  // calls under the session's locks; opened and closed under sideMutex_ too
    std::atomic<long> linkId_{0};  // Cancel reads it from another thread
    unsigned long maxRecvSize_ = 0;
    std::mutex sideMutex_;  // for Cancel, which comes from other threads
    RpcChannel abort_;      // under sideMutex_
    std::atomic<bool> dropped_{true};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> inCall_{false};
    bool cutShort_ = false;  // the last call gave up waiting; the host may still be at it
};
