/*
 * Opens non-blocking IPv4 sockets on the loopback address and moves bytes through them without
 * waiting for the peer. Both transfer functions treat a full or empty socket as a normal outcome
 * and keep no state between calls, so the caller holds on to whatever SendNow did not take and
 * calls again once the socket is ready.
 */
#include "loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int BindLoopback(int type, int port, int* boundPort, std::string* error) {
    int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return -1;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The longest backlog the system allows, so a burst of connections is not
    // left to retry.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && ::listen(fd, SOMAXCONN) != 0)) {
        *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    // Port 0 leaves the choice to the kernel, so the real port has to be read back.
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *boundPort = ntohs(address.sin_port);
    return fd;
}

ssize_t SendNow(int fd, const char* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE.
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return -1;
    }
    return static_cast<ssize_t>(sent);
}

bool ReceiveNow(int fd, int rounds, const std::function<bool()>& more,
                const std::function<bool(const char* data, size_t size)>& take) {
    char chunk[65536];
    for (int round = 0; round < rounds && more(); ++round) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            if (!take(chunk, static_cast<size_t>(got))) return false;
            // A chunk that is not full means the socket was drained, which saves a further recv
            // that would most likely find nothing.
            if (static_cast<size_t>(got) < sizeof chunk) return true;
            continue;
        }
        // An interrupted call still uses up one of the rounds.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // closed or reset
    }
    return true;
}
