#include "client_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "loopback_socket.h"

namespace {
constexpr int kChunksPerRound = 16;
}  // namespace

ClientConnection::ClientConnection(int fd, InstrumentModel* model, MessageLog* log)
    : fd_(fd), session_(model, log) {}

ClientConnection::~ClientConnection() { ::close(fd_); }

// Framed chunk by chunk, so that a client sending without pause never makes
// the framer hold more than one message and one chunk; a few chunks a round,
// so that such a client neither piles up messages nor keeps others waiting
// (the rest is still there on the next round).
bool ClientConnection::Receive(Clock::time_point now) {
    char chunk[65536];
    for (int round = 0; round < kChunksPerRound && session_.WantsInput(); ++round) {
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            if (!session_.Append(chunk, static_cast<size_t>(got), now)) return false;
            if (static_cast<size_t>(got) < sizeof chunk) return true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // closed or reset
    }
    return true;
}

bool ClientConnection::Flush() {
    const ssize_t sent = SendNow(fd_, session_.OutputData(), session_.OutputSize());
    if (sent < 0) return false;
    session_.Take(static_cast<size_t>(sent));
    return true;
}
