/*
 * Moves bytes between a non-blocking socket and two buffers: Receive feeds the record reader, Send
 * queues framed replies and Flush writes them out. The object owns the descriptor and closes it.
 */
#include "rpc_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "loopback_socket.h"
#include "taken_bytes.h"

namespace {
constexpr int kChunksPerRound = 4;
}  // namespace

RpcConnection::RpcConnection(int fd, size_t maxRecord)
    : fd_(fd), reader_(maxRecord), lastArrival_(Clock::now()) {}

RpcConnection::~RpcConnection() { ::close(fd_); }

bool RpcConnection::Receive(Clock::time_point now) {
    return ReceiveNow(
        fd_, kChunksPerRound, [] { return true; },
        [this, now](const char* data, size_t size) {
            // Any arriving bytes restart the idle time, even part of a record.
            lastArrival_ = now;
            reader_.Append(data, size);
            return true;
        });
}

bool RpcConnection::Send(const std::string& reply) {
    output_ += FrameRecord(reply);
    // Counts unsent bytes only; the reply is already queued when this returns false, and the
    // caller is expected to drop the connection.
    return output_.size() - sent_ <= kMaxOutput;
}

bool RpcConnection::Flush() {
    const ssize_t sent = SendNow(fd_, output_.data() + sent_, output_.size() - sent_);
    if (sent < 0) return false;
    sent_ += static_cast<size_t>(sent);
    DropTaken(&output_, &sent_);
    return true;
}
