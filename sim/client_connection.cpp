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
    return ReceiveNow(
        fd_, kChunksPerRound, [this] { return session_.WantsInput(); },
        [this, now](const char* data, size_t size) { return session_.Append(data, size, now); });
}

bool ClientConnection::Flush() {
    const ssize_t sent = SendNow(fd_, session_.OutputData(), session_.OutputSize());
    if (sent < 0) return false;
    session_.Take(static_cast<size_t>(sent));
    return true;
}
