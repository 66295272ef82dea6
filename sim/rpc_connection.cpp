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
    char chunk[65536];
    for (int round = 0; round < kChunksPerRound; ++round) {
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            lastArrival_ = now;
            reader_.Append(chunk, static_cast<size_t>(got));
            if (static_cast<size_t>(got) < sizeof chunk) return true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // closed or reset
    }
    return true;
}

bool RpcConnection::Send(const std::string& reply) {
    output_ += FrameRecord(reply);
    return output_.size() - sent_ <= kMaxOutput;
}

bool RpcConnection::Flush() {
    const ssize_t sent = SendNow(fd_, output_.data() + sent_, output_.size() - sent_);
    if (sent < 0) return false;
    sent_ += static_cast<size_t>(sent);
    DropTaken(&output_, &sent_);
    return true;
}
