/*
 * Carries RPC calls over a connected stream socket, each message framed by record marks. Call
 * encodes and sends through SendCall, then alternates between TakeRecord, which cuts whole records
 * out of the receive buffer, and Wait, which sleeps until the socket is ready, the time is up or
 * Cancel signals. Replies are matched to calls by transaction number, so one left over from an
 * earlier call is passed over. Open must succeed before any call can go out, and after Close calls
 * return kLost.
 */
#include "rpc_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "deadline.h"

#include <arpa/inet.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kLastFragment = 0x80000000u;
// The longest record taken: a read's reply is asked for at most this much
// data, so a longer record means a peer out of step or hostile.
constexpr size_t kMaxRecord = (1u << 20) + 4096;
constexpr size_t kFirstCallBuffer = 1024;
constexpr size_t kReceiveChunk = 65536;

opaque_auth NoAuth() { return opaque_auth{AUTH_NONE, nullptr, 0}; }

// A decoded enumeration as the number that came: the peer may send one that
// names no enumerator.
template <typename Enum>
int AsInt(const Enum& value) {
    static_assert(sizeof(Enum) == sizeof(int), "XDR enumerations are 32 bits");
    int number;
    std::memcpy(&number, &value, sizeof number);
    return number;
}

}  // namespace

RpcChannel::~RpcChannel() { Close(); }

uint32_t RpcChannel::RandomXid() { return std::random_device()(); }

// Takes over fd only on success: when the wake-up cannot be opened, fd_ stays -1 and the caller
// still has to close fd. After success, Close or the destructor closes it.
bool RpcChannel::Open(int fd, uint32_t program, uint32_t version, uint32_t firstXid) {
    Close();
    if (!wake_.Open()) return false;
    fd_ = fd;
    program_ = program;
    version_ = version;
    nextXid_ = firstXid;
    // The bytes received and not yet taken lie in in_ from inStart_ up to inEnd_. The vector
    // itself is usually longer, so its size says nothing about what has arrived.
    inStart_ = inEnd_ = 0;
    return true;
}

void RpcChannel::Close() {
    if (fd_ >= 0) ::close(fd_);
    wake_.Close();
    fd_ = -1;
    inStart_ = inEnd_ = 0;
}

void RpcChannel::Cancel() { wake_.Signal(); }

void RpcChannel::ResetCancel() { wake_.Reset(); }

void RpcChannel::DropArrived() {
    char skipped[512];
    while (fd_ >= 0 && ::recv(fd_, skipped, sizeof skipped, MSG_DONTWAIT) > 0) {
    }
    inStart_ = inEnd_ = 0;
}

RpcChannel::Result RpcChannel::Wait(short events, int timeoutMs) {
    pollfd fds[2] = {{fd_, events, 0}, {wake_.Fd(), POLLIN, 0}};
    for (;;) {
        int ready = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Result::kLost;
        if (ready == 0) return Result::kTimedOut;
        // Looked at before the socket, so a cancel wins when both are ready. Wait does not clear
        // the signal; that is left to ResetCancel.
        if (fds[1].revents & POLLIN) return Result::kCancelled;
        return Result::kDone;  // ready, or an error that the next call reports
    }
}

RpcChannel::Result RpcChannel::SendCall(uint32_t xid, uint32_t procedure, xdrproc_t encode,
                                        const void* arguments, int timeoutMs) {
    if (fd_ < 0) return Result::kLost;
    rpc_msg call{};
    call.rm_xid = xid;
    call.rm_direction = CALL;
    call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    call.rm_call.cb_prog = program_;
    call.rm_call.cb_vers = version_;
    call.rm_call.cb_proc = procedure;
    call.rm_call.cb_cred = NoAuth();
    call.rm_call.cb_verf = NoAuth();
    // Encoded after a place for the record mark; the buffer grows until the
    // call fits.
    if (out_.size() < kFirstCallBuffer) out_.resize(kFirstCallBuffer);
    u_int length = 0;
    for (;;) {
        XDR xdrs;
        // Each attempt encodes the call from the start, four bytes into the buffer, so a failed
        // attempt leaves nothing to undo.
        xdrmem_create(&xdrs, out_.data() + 4, static_cast<u_int>(out_.size() - 4), XDR_ENCODE);
        const bool fits =
            xdr_callmsg(&xdrs, &call) && encode(&xdrs, const_cast<void*>(arguments), 0);
        length = XDR_GETPOS(&xdrs);
        xdr_destroy(&xdrs);
        if (fits) break;
        // An encoder may fail for reasons other than room, and this limit ends the doubling then.
        // From 1024 bytes it is reached after 17 doublings, with nothing sent yet.
        if (out_.size() >= kMaxRecord * 64) return Result::kRefused;
        out_.resize(out_.size() * 2);
    }
    // The whole call goes as one last fragment: a 40-byte call has the mark 0x80000028, in network
    // byte order, and 44 bytes are sent.
    const uint32_t mark = htonl(kLastFragment | length);
    std::memcpy(out_.data(), &mark, 4);
    const char* bytes = out_.data();
    size_t left = length + 4;
    const bool forever = timeoutMs < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (left > 0) {
        // The socket may take only part of the record, so bytes and left move on by what went out.
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that could end the
        // process.
        ssize_t sent = ::send(fd_, bytes, left, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            left -= static_cast<size_t>(sent);
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            Result ready = Wait(POLLOUT, RemainingMs(deadline, forever));
            if (ready != Result::kDone) return ready;
        } else {
            return Result::kLost;
        }
    }
    return Result::kDone;
}

RpcChannel::Result RpcChannel::Send(uint32_t procedure, xdrproc_t encode, const void* arguments) {
    // Does not wait for a reply. Should one come, a later Call sees a foreign transaction number
    // and skips it.
    return SendCall(nextXid_++, procedure, encode, arguments, 0);
}

bool RpcChannel::TakeRecord(const char** data, size_t* size) {
    // inStart_ moves only when a whole record is there, so after a false return the next try
    // starts again at the same first mark. Fragments of 4 and 8 bytes are joined into 12, and
    // inStart_ then advances by 20, both marks included.
    size_t at = inStart_;
    bool joined = false;
    for (;;) {
        if (inEnd_ - at < 4) return false;
        uint32_t mark;
        std::memcpy(&mark, in_.data() + at, 4);
        mark = ntohl(mark);
        const size_t length = mark & ~kLastFragment;
        // At least four bytes are known to be left, so this subtraction cannot wrap below zero.
        if (inEnd_ - at - 4 < length) return false;
        const bool last = (mark & kLastFragment) != 0;
        if (at == inStart_ && last) {  // one fragment: decoded where it lies
            *data = in_.data() + at + 4;
            *size = length;
            inStart_ = at + 4 + length;
            return true;
        }
        if (!joined) record_.clear();
        joined = true;
        record_.insert(record_.end(), in_.begin() + static_cast<long>(at + 4),
                       in_.begin() + static_cast<long>(at + 4 + length));
        at += 4 + length;
        if (last) break;
    }
    inStart_ = at;
    *data = record_.data();
    *size = record_.size();
    return true;
}

RpcChannel::Result RpcChannel::Call(uint32_t procedure, xdrproc_t encode, const void* arguments,
                                    xdrproc_t decode, void* reply, int timeoutMs) {
    const bool forever = timeoutMs < 0;
    // Set before sending, so the time the send takes is counted against the wait for the reply.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    const uint32_t xid = nextXid_++;
    Result sent = SendCall(xid, procedure, encode, arguments, timeoutMs);
    if (sent != Result::kDone) return sent;
    const char* data = nullptr;
    size_t size = 0;
    for (;;) {
        // Buffered records are tried before waiting, since poll knows only of bytes still in the
        // socket. data may point into in_, so each record must be dealt with before the buffer is
        // moved or resized below.
        while (TakeRecord(&data, &size)) {
            rpc_msg answer{};
            // With a null base the decoder allocates room for the verifier itself, and a base that
            // is set afterwards shows there is something to free.
            answer.acpted_rply.ar_verf = NoAuth();
            XDR xdrs;
            xdrmem_create(&xdrs, const_cast<char*>(data), static_cast<u_int>(size), XDR_DECODE);
            // Only the header first: a reply to an earlier call is passed over.
            uint32_t number = 0;
            // The number is checked before the full decode because that decode writes into reply,
            // and an earlier call's answer must not land there.
            bool mine = xdr_u_int32_t(&xdrs, &number) && number == xid;
            xdr_destroy(&xdrs);
            if (!mine) continue;
            // xdr_replymsg runs decode into reply only for an accepted, successful answer. If
            // decode fails partway, reply may be partly filled although the result is kRefused.
            answer.acpted_rply.ar_results.where = static_cast<caddr_t>(reply);
            answer.acpted_rply.ar_results.proc = decode;
            xdrmem_create(&xdrs, const_cast<char*>(data), static_cast<u_int>(size), XDR_DECODE);
            const bool decoded = xdr_replymsg(&xdrs, &answer);
            xdr_destroy(&xdrs);
            // A refusal's fields lie where an accepted reply has its verifier.
            if (AsInt(answer.rm_reply.rp_stat) == MSG_ACCEPTED &&
                answer.acpted_rply.ar_verf.oa_base) {
                XDR freeing;
                freeing.x_op = XDR_FREE;
                xdr_opaque_auth(&freeing, &answer.acpted_rply.ar_verf);
            }
            const bool accepted = decoded && AsInt(answer.rm_direction) == REPLY &&
                                  AsInt(answer.rm_reply.rp_stat) == MSG_ACCEPTED &&
                                  AsInt(answer.acpted_rply.ar_stat) == SUCCESS;
            return accepted ? Result::kDone : Result::kRefused;
        }
        Result ready = Wait(POLLIN, RemainingMs(deadline, forever));
        if (ready != Result::kDone) return ready;
        // A record longer than any reply this side asks for ends the
        // connection; what is not taken moves to the front.
        if (inEnd_ - inStart_ > kMaxRecord) return Result::kLost;
        if (inStart_ > 0) {
            std::memmove(in_.data(), in_.data() + inStart_, inEnd_ - inStart_);
            inEnd_ -= inStart_;
            inStart_ = 0;
        }
        // Leaves room for a full chunk behind the bytes kept, so recv cannot write past the end of
        // the vector.
        if (in_.size() < inEnd_ + kReceiveChunk) in_.resize(inEnd_ + kReceiveChunk);
        ssize_t got;
        do {
            got = ::recv(fd_, in_.data() + inEnd_, kReceiveChunk, MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return Result::kLost;
        // When the socket had nothing after all, the loop goes round and waits again for the time
        // that remains.
        if (got > 0) inEnd_ += static_cast<size_t>(got);
    }
}
