#include "vxi11_link.h"

#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "deadline.h"
#include "tcp_link.h"
#include "vxi11.h"
#include "vxi11_read_reply.h"

// After rpc/rpc.h, which the generated header includes.
#include <rpc/pmap_prot.h>

namespace {

using Clock = std::chrono::steady_clock;
using Result = RpcChannel::Result;

constexpr const char* kPortmapperPort = "111";
// A link reports at least this maximum receive size.
constexpr unsigned long kMinRecvSize = 1024;
// The most one read asks for: the reply is one record of at most this much.
constexpr ViUInt32 kMaxReadRequest = 1u << 20;

std::atomic<long> nextClientId{1};

// How long a call waits for its reply: the io_timeout the host was given,
// and a little more for the reply to travel, so a host that keeps its time
// answers with its own time-out error (and an immediate read, io_timeout 0,
// still gets the host's answer).
int RpcWaitMs(int ms) {
    if (ms < 0) return -1;
    const int more = std::min(50 + ms / 10, 1000);
    return ms > INT_MAX - more ? INT_MAX : ms + more;
}

// The io_timeout of a call: the session's time-out, or the longest there is.
u_long IoTimeout(int ms) { return ms < 0 ? 0xFFFFFFFFul : static_cast<u_long>(ms); }

template <typename T>
xdrproc_t Xdr(bool_t (*routine)(XDR*, T*)) {
    return reinterpret_cast<xdrproc_t>(routine);
}

// The port the host's portmapper gives for the core channel over TCP.
ViStatus AskPortmapper(const std::string& host, int timeoutMs, std::string* port) {
    int fd = -1;
    if (ConnectTcp(host, Vxi11Link::PortmapperPort(), timeoutMs, &fd) != VI_SUCCESS)
        return VI_ERROR_RSRC_NFOUND;
    RpcChannel portmapper;
    if (!portmapper.Open(fd, PMAPPROG, PMAPVERS)) {
        ::close(fd);
        return VI_ERROR_SYSTEM_ERROR;
    }
    pmap asked{DEVICE_CORE, DEVICE_CORE_VERSION, IPPROTO_TCP, 0};
    u_long found = 0;
    Result result = portmapper.Call(PMAPPROC_GETPORT, Xdr(xdr_pmap), &asked, Xdr(xdr_u_long),
                                    &found, RpcWaitMs(timeoutMs));
    if (result == Result::kTimedOut) return VI_ERROR_TMO;
    if (result != Result::kDone || found == 0 || found > 65535) return VI_ERROR_RSRC_NFOUND;
    *port = std::to_string(found);
    return VI_SUCCESS;
}

ViStatus StatusOf(Device_ErrorCode error, std::atomic<bool>* dropped) {
    switch (error) {
        case VXI11_ERR_NONE:
            return VI_SUCCESS;
        case VXI11_ERR_IO_TIMEOUT:
            return VI_ERROR_TMO;
        case VXI11_ERR_IO_ERROR:
            return VI_ERROR_IO;
        case VXI11_ERR_INVALID_LINK:  // the host forgot the link: it is made again
            *dropped = true;
            return VI_ERROR_CONN_LOST;
        case VXI11_ERR_LOCKED:
            return VI_ERROR_RSRC_LOCKED;
        case VXI11_ERR_ABORT:
            return VI_ERROR_ABORT;
        case VXI11_ERR_NOT_SUPPORTED:
            return VI_ERROR_NSUP_OPER;
        case VXI11_ERR_NOT_ACCESSIBLE:
        case VXI11_ERR_INVALID_ADDRESS:
            return VI_ERROR_RSRC_NFOUND;
        case VXI11_ERR_PARAMETER:
            return VI_ERROR_INV_PARAMETER;
        default:
            return VI_ERROR_IO;
    }
}

}  // namespace

std::string Vxi11Link::PortmapperPort() {
    const char* port = std::getenv("K5830_VXI11_PORTMAPPER_PORT");
    if (!port || !*port) return kPortmapperPort;
    for (const char* c = port; *c; ++c)
        if (*c < '0' || *c > '9') return kPortmapperPort;
    return port;
}

Vxi11Link::Vxi11Link(std::string host, std::string port, std::string device)
    : host_(std::move(host)), port_(std::move(port)), device_(std::move(device)) {}

Vxi11Link::~Vxi11Link() { Close(); }

ViStatus Vxi11Link::Call(uint32_t procedure, xdrproc_t encode, const void* parameters,
                         xdrproc_t decode, void* reply, int timeoutMs) {
    if (!core_.IsOpen() || dropped_) return cancelled_ ? VI_ERROR_ABORT : VI_ERROR_CONN_LOST;
    // A cancel sees the call, or the call sees the cancel.
    inCall_ = true;
    if (cancelled_) {
        inCall_ = false;
        return VI_ERROR_ABORT;
    }
    // The abort that cut the last call short may have reached the host before
    // the call did; the host takes calls in turn, so this one would wait
    // behind it: the abort goes again first.
    if (cutShort_) SendAbort();
    Result result = core_.Call(procedure, encode, parameters, decode, reply, RpcWaitMs(timeoutMs));
    inCall_ = false;
    cutShort_ = result == Result::kTimedOut || result == Result::kCancelled;
    switch (result) {
        case Result::kDone:
            return VI_SUCCESS;
        case Result::kTimedOut:
            // The host may still be at it: the abort ends the call there,
            // and its late reply is passed over by its number.
            SendAbort();
            return cancelled_ ? VI_ERROR_ABORT : VI_ERROR_TMO;
        case Result::kCancelled:
            return VI_ERROR_ABORT;
        case Result::kLost:
            dropped_ = true;
            return cancelled_ ? VI_ERROR_ABORT : VI_ERROR_CONN_LOST;
        default:
            return cancelled_ ? VI_ERROR_ABORT : VI_ERROR_IO;
    }
}

// The abort goes without waiting for its reply (a stalled host may never
// send it); replies of earlier aborts are thrown away unread first, so they
// never fill the host's side of the channel.
void Vxi11Link::SendAbort() {
    std::lock_guard<std::mutex> side(sideMutex_);
    if (!abort_.IsOpen()) return;
    abort_.DropArrived();
    Device_Link link = linkId_;
    abort_.Send(device_abort, Xdr(xdr_Device_Link), &link);
}

// The waiting call wakes at once; the host is told to end it too.
void Vxi11Link::Cancel() {
    cancelled_ = true;
    {
        std::lock_guard<std::mutex> side(sideMutex_);
        core_.Cancel();
    }
    if (inCall_) SendAbort();
}

ViStatus Vxi11Link::Open(int timeoutMs) {
    Close();
    cancelled_ = false;
    cutShort_ = false;
    ViStatus status = OpenChannels(timeoutMs);
    if (status != VI_SUCCESS) Close();
    return status;
}

ViStatus Vxi11Link::OpenChannels(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    const bool forever = timeoutMs < 0;
    std::string port = port_;
    if (port.empty()) {
        ViStatus asked = AskPortmapper(host_, timeoutMs, &port);
        if (asked != VI_SUCCESS) return asked;
    }
    int fd = -1;
    ViStatus status = ConnectTcp(host_, port, RemainingMs(deadline, forever), &fd);
    if (status != VI_SUCCESS) return status;
    {
        std::lock_guard<std::mutex> side(sideMutex_);
        if (!core_.Open(fd, DEVICE_CORE, DEVICE_CORE_VERSION)) {
            ::close(fd);
            return VI_ERROR_SYSTEM_ERROR;
        }
    }
    dropped_ = false;
    Create_LinkParms parameters{};
    parameters.clientId = nextClientId++;
    parameters.device = const_cast<char*>(device_.c_str());
    Create_LinkResp reply{};
    status = Call(create_link, Xdr(xdr_Create_LinkParms), &parameters, Xdr(xdr_Create_LinkResp),
                  &reply, RemainingMs(deadline, forever));
    if (status == VI_SUCCESS) status = StatusOf(reply.error, &dropped_);
    if (status != VI_SUCCESS) {
        dropped_ = true;
        return status == VI_ERROR_CONN_LOST ? VI_ERROR_RSRC_NFOUND : status;
    }
    linkId_ = reply.lid;
    maxRecvSize_ = std::max(reply.maxRecvSize, kMinRecvSize);
    // Without an abort channel a cancel still ends the wait here.
    int abortFd = -1;
    if (ConnectTcp(host_, std::to_string(reply.abortPort), RemainingMs(deadline, forever),
                   &abortFd) == VI_SUCCESS) {
        std::lock_guard<std::mutex> side(sideMutex_);
        if (!abort_.Open(abortFd, DEVICE_ASYNC, DEVICE_ASYNC_VERSION)) ::close(abortFd);
    }
    return VI_SUCCESS;
}

void Vxi11Link::Close() {
    if (core_.IsOpen() && !dropped_) {  // the host lets the link go; its answer is not awaited
        Device_Link link = linkId_;
        core_.Send(destroy_link, Xdr(xdr_Device_Link), &link);
    }
    dropped_ = true;
    std::lock_guard<std::mutex> side(sideMutex_);
    abort_.Close();
    core_.Close();
}

ViStatus Vxi11Link::Write(const ViByte* data, ViUInt32 count, const LinkIo& io) {
    const bool forever = io.timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(io.timeoutMs, 0));
    ViUInt32 sent = 0;
    do {
        const ViUInt32 piece =
            static_cast<ViUInt32>(std::min<unsigned long>(count - sent, maxRecvSize_));
        const bool last = sent + piece == count;
        const int wait = RemainingMs(deadline, forever);
        if (wait == 0 && io.timeoutMs != 0) return VI_ERROR_TMO;
        Device_WriteParms parameters{};
        parameters.lid = linkId_;
        parameters.io_timeout = IoTimeout(wait);
        parameters.flags = last && io.sendEnd ? VXI11_FLAG_END : 0;
        parameters.data.data_len = piece;
        parameters.data.data_val = reinterpret_cast<char*>(const_cast<ViByte*>(data + sent));
        Device_WriteResp reply{};
        ViStatus status = Call(device_write, Xdr(xdr_Device_WriteParms), &parameters,
                               Xdr(xdr_Device_WriteResp), &reply, wait);
        if (status == VI_SUCCESS) status = StatusOf(reply.error, &dropped_);
        if (status != VI_SUCCESS) return status;
        if (reply.size > piece || (reply.size == 0 && piece > 0)) return VI_ERROR_IO;
        sent += static_cast<ViUInt32>(reply.size);
    } while (sent < count);
    return VI_SUCCESS;
}

ViStatus Vxi11Link::Read(ViByte* buffer, ViUInt32 count, const LinkIo& io, ViUInt32* got) {
    const bool forever = io.timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(io.timeoutMs, 0));
    ViUInt32 done = 0;
    *got = 0;
    for (;;) {
        if (done == count) return VI_SUCCESS_MAX_CNT;
        const int wait = RemainingMs(deadline, forever);
        Device_ReadParms parameters{};
        parameters.lid = linkId_;
        parameters.requestSize = std::min(count - done, kMaxReadRequest);
        parameters.io_timeout = IoTimeout(wait);
        parameters.flags = io.termCharEnabled ? VXI11_FLAG_TERMCHRSET : 0;
        parameters.termChar = static_cast<char>(io.termChar);
        Vxi11ReadReply reply;
        reply.data = reinterpret_cast<char*>(buffer + done);
        reply.room = static_cast<u_int>(parameters.requestSize);
        ViStatus status = Call(device_read, Xdr(xdr_Device_ReadParms), &parameters,
                               reinterpret_cast<xdrproc_t>(DecodeVxi11ReadReply), &reply, wait);
        if (status == VI_SUCCESS) {
            done += reply.size;
            *got = done;
            status = StatusOf(reply.error, &dropped_);
        }
        if (status != VI_SUCCESS) return status;
        if (io.termCharEnabled && (reply.reason & VXI11_REASON_CHR)) return VI_SUCCESS_TERM_CHAR;
        if (!io.suppressEnd && (reply.reason & VXI11_REASON_END)) return VI_SUCCESS;
        if (done < count && !forever && Clock::now() >= deadline) return VI_ERROR_TMO;
    }
}

ViStatus Vxi11Link::Clear(int timeoutMs) {
    cancelled_ = false;
    core_.ResetCancel();
    Device_GenericParms parameters{};
    parameters.lid = linkId_;
    parameters.io_timeout = IoTimeout(timeoutMs);
    Device_Error reply{};
    ViStatus status = Call(device_clear, Xdr(xdr_Device_GenericParms), &parameters,
                           Xdr(xdr_Device_Error), &reply, timeoutMs);
    return status == VI_SUCCESS ? StatusOf(reply.error, &dropped_) : status;
}

ViStatus Vxi11Link::ReadStatusByte(ViUInt16* statusByte, int timeoutMs) {
    Device_GenericParms parameters{};
    parameters.lid = linkId_;
    parameters.io_timeout = IoTimeout(timeoutMs);
    Device_ReadStbResp reply{};
    ViStatus status = Call(device_readstb, Xdr(xdr_Device_GenericParms), &parameters,
                           Xdr(xdr_Device_ReadStbResp), &reply, timeoutMs);
    if (status == VI_SUCCESS) status = StatusOf(reply.error, &dropped_);
    if (status == VI_SUCCESS) *statusByte = reply.stb;
    return status;
}
