/*
 * Opens a TCP connection and moves bytes over it so that a slow peer or a cancel never holds the
 * caller in send or recv. ConnectTcp works on its own and hands out a plain socket; TcpLink keeps
 * such a socket together with a wake-up. Send and Receive use non-blocking calls and leave the
 * waiting to Wait, which polls socket and wake-up together. Once lost_ is set, both fail at once
 * until Connect succeeds again.
 */
#include "tcp_link.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

TcpLink::~TcpLink() { Close(); }

// Setting fd_ to -1 lets Close run again, from Connect or the destructor, without closing a
// descriptor number that has since been reused.
void TcpLink::Close() {
    if (fd_ >= 0) ::close(fd_);
    wake_.Close();
    fd_ = -1;
    lost_ = true;
}

ViStatus ConnectTcp(const std::string& host, const std::string& port, int timeoutMs, int* fd) {
    *fd = -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        return VI_ERROR_RSRC_NFOUND;
    ViStatus status = VI_ERROR_RSRC_NFOUND;
    // Tries the addresses in turn until one connects; when none does, the status of the last one
    // tried is returned.
    for (addrinfo* a = found; a && status != VI_SUCCESS; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and the poll below sets the time limit.
        int s =
            ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            status = VI_SUCCESS;
        } else if (errno == EINPROGRESS) {
            pollfd p{s, POLLOUT, 0};
            int ready;
            do {
                ready = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
            } while (ready < 0 && errno == EINTR);
            // A refused connection also ends the poll, so only SO_ERROR tells success from
            // failure.
            int error = 0;
            socklen_t length = sizeof error;
            status = ready == 0 ? VI_ERROR_TMO
                     : ready < 0 || getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
                             error != 0
                         ? VI_ERROR_RSRC_NFOUND
                         : VI_SUCCESS;
        }
        if (status == VI_SUCCESS)
            *fd = s;
        else
            ::close(s);
    }
    freeaddrinfo(found);
    if (status != VI_SUCCESS) return status;
    int one = 1;
    setsockopt(*fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fcntl(*fd, F_SETFL, fcntl(*fd, F_GETFL) & ~O_NONBLOCK);
    return VI_SUCCESS;
}

ViStatus TcpLink::Connect(const std::string& host, const std::string& port, int timeoutMs) {
    Close();
    // Blocking from here on: sends pass MSG_DONTWAIT, waits poll with the wake-up.
    ViStatus status = ConnectTcp(host, port, timeoutMs, &fd_);
    if (status != VI_SUCCESS) return status;
    if (!wake_.Open()) {
        Close();
        return VI_ERROR_SYSTEM_ERROR;
    }
    // Cleared last, once both socket and wake-up are there.
    lost_ = false;
    return VI_SUCCESS;
}

// Waits until fd_ is ready for events, the time runs out or Cancel() is called.
ViStatus TcpLink::Wait(short events, int timeoutMs) {
    pollfd fds[2] = {{fd_, events, 0}, {wake_.Fd(), POLLIN, 0}};
    nfds_t count = wake_.Fd() >= 0 ? 2 : 1;
    for (;;) {
        int ready = ::poll(fds, count, timeoutMs < 0 ? -1 : timeoutMs);
        if (ready < 0 && errno == EINTR) continue;  // a signal: wait on (time-out restarts)
        if (ready < 0) return VI_ERROR_SYSTEM_ERROR;
        if (ready == 0) return VI_ERROR_TMO;
        // Checked before success is reported, so a cancel wins even when the socket is ready too.
        if (count == 2 && (fds[1].revents & POLLIN)) return VI_ERROR_ABORT;
        return VI_SUCCESS;  // ready, or an error condition that the next call reports
    }
}

// A send may take only part: of 10000 bytes with 4000 taken, the loop goes on with the last 6000.
// timeoutMs limits each wait for room, and an error can leave part of the data already sent.
ViStatus TcpLink::Send(const void* data, size_t size, int timeoutMs) {
    if (fd_ < 0 || lost_) return VI_ERROR_CONN_LOST;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t sent = ::send(fd_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes += sent;
            size -= static_cast<size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            ViStatus status = Wait(POLLOUT, timeoutMs);
            if (status != VI_SUCCESS) return status;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            lost_ = true;
            return VI_ERROR_CONN_LOST;
        }
    }
    return VI_SUCCESS;
}

ViStatus TcpLink::Receive(std::string& into, int timeoutMs) {
    if (fd_ < 0 || lost_) return VI_ERROR_CONN_LOST;
    ViStatus status = Wait(POLLIN, timeoutMs);
    if (status != VI_SUCCESS) return status;
    char chunk[16384];
    for (;;) {
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            into.append(chunk, static_cast<size_t>(got));
            return VI_SUCCESS;
        }
        if (got < 0 && errno == EINTR) continue;
        // Poll can report data that recv then does not find; this is success with nothing
        // appended, so callers must not count on new bytes.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return VI_SUCCESS;
        // Zero bytes means the peer closed its side; it is treated like a failed connection.
        lost_ = true;
        return VI_ERROR_CONN_LOST;
    }
}

void TcpLink::Cancel() { wake_.Signal(); }

void TcpLink::ResetCancel() { wake_.Reset(); }
