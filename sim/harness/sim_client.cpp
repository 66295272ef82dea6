/*
 * Talks to the simulator over a blocking loopback TCP socket. Ask and AskBlock send one line, then
 * let Fill gather bytes in buffer_ until a whole reply is there, and cut just that reply off the
 * front. Whatever arrived beyond it stays for the next call, so replies are matched to queries by
 * order alone.
 */
#include "sim_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

SimClient::SimClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

SimClient::~SimClient() {
    if (fd_ >= 0) close(fd_);
}

bool SimClient::Send(const std::string& message) {
    const std::string line = message + "\n";
    // A short write counts as failure, and MSG_NOSIGNAL turns a closed peer into an error return
    // instead of a SIGPIPE that would end the test.
    return fd_ >= 0 &&
           send(fd_, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
}

bool SimClient::Fill(size_t count, int timeoutMs) {
    while (buffer_.size() < count) {
        pollfd p{fd_, POLLIN, 0};
        // The time limit applies to each wait for data, not to the whole reply, so a slow but
        // steady reply may take longer in total.
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char chunk[65536];
        const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(got));
    }
    return true;
}

std::string SimClient::Ask(const std::string& query, int timeoutMs) {
    if (!Send(query)) return "<closed>";
    for (;;) {
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            return line;
        }
        // Asking for one byte more than is held makes Fill wait for at least one new chunk before
        // the search is repeated.
        if (!Fill(buffer_.size() + 1, timeoutMs)) return "<timeout>";
    }
}

bool SimClient::AskBlock(const std::string& query, std::string* payload, int timeoutMs) {
    // "#<width><length><bytes>\n"
    if (!Send(query) || !Fill(2, timeoutMs) || buffer_[0] != '#' || buffer_[1] < '1' ||
        buffer_[1] > '9')
        return false;
    const size_t width = static_cast<size_t>(buffer_[1] - '0');
    if (!Fill(2 + width, timeoutMs)) return false;
    const size_t length = std::strtoul(buffer_.substr(2, width).c_str(), nullptr, 10);
    // For "#15hello" and a newline, width is 1, length is 5 and end is 8, the index of the
    // newline, so 9 bytes are needed.
    const size_t end = 2 + width + length;
    if (!Fill(end + 1, timeoutMs) || buffer_[end] != '\n') return false;
    payload->assign(buffer_, 2 + width, length);
    buffer_.erase(0, end + 1);
    return true;
}
