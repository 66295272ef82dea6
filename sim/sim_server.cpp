#include "sim_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

SimServer::~SimServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool SimServer::Listen(int port, std::string* error) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) {
        *error = std::strerror(errno);
        return false;
    }
    int one = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        *error = "127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
        return false;
    }
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

void SimServer::Accept() {
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        clients_.push_back(std::make_unique<ClientConnection>(fd, model_, log_));
    }
}

// Until the earliest held reply is due; for ever when nothing is held.
int SimServer::PollTimeoutMs() const {
    int timeout = -1;
    auto now = ClientConnection::Clock::now();
    for (const auto& c : clients_) {
        if (!c->Busy()) continue;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->BusyUntil() - now);
        int ms = static_cast<int>(std::max<long long>(0, left.count() + 1));
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    }
    return timeout;
}

void SimServer::Run(int stopFd) {
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({stopFd, POLLIN, 0});
        fds.push_back({listenFd_, POLLIN, 0});
        for (const auto& c : clients_)
            fds.push_back(
                {c->Fd(), static_cast<short>(POLLIN | (c->HasOutput() ? POLLOUT : 0)), 0});
        int ready = ::poll(fds.data(), fds.size(), PollTimeoutMs());
        if (ready < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        if (ready > 0 && (fds[1].revents & POLLIN)) Accept();
        auto now = ClientConnection::Clock::now();
        std::vector<bool> keep(clients_.size(), true);
        for (size_t i = 0; i < clients_.size(); ++i) {
            ClientConnection& c = *clients_[i];
            short revents = i + 2 < fds.size() ? fds[i + 2].revents : 0;
            if ((revents & (POLLIN | POLLHUP | POLLERR)) && !c.Receive()) keep[i] = false;
            if (keep[i] && !c.Process(now)) keep[i] = false;
            if (keep[i] && !c.Flush()) keep[i] = false;
        }
        for (size_t i = clients_.size(); i-- > 0;)
            if (!keep[i]) clients_.erase(clients_.begin() + static_cast<long>(i));
    }
}
