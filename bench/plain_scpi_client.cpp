/*
 * Sends commands over a blocking loopback socket and cuts the replies out of a byte stream. Fill
 * appends whatever has arrived to buffer_, and pos_ marks how much of it has been taken, so bytes
 * beyond one reply stay for the next. Connect has to succeed before a command or query.
 */
#include "plain_scpi_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "ieee_block.h"

PlainScpiClient::~PlainScpiClient() {
    if (fd_ >= 0) close(fd_);
}

bool PlainScpiClient::Connect(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure the descriptor stays in fd_ for the destructor to close.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return true;
}

bool PlainScpiClient::Send(const std::string& command) {
    std::string message = command + "\n";
    // A send that takes only part of the message counts as failure; the rest is not retried.
    return send(fd_, message.data(), message.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(message.size());
}

bool PlainScpiClient::Fill() {
    // Dropping the taken bytes shifts the buffer, so a position found before this call no longer
    // holds afterwards; callers work from pos_ again.
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    char chunk[65536];
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(got));
    return true;
}

bool PlainScpiClient::ReadExact(size_t count, std::string* out) {
    while (buffer_.size() - pos_ < count)
        if (!Fill()) return false;
    out->assign(buffer_, pos_, count);
    pos_ += count;
    return true;
}

bool PlainScpiClient::Query(const std::string& query, std::string* reply) {
    if (!Send(query)) return false;
    for (;;) {
        size_t end = buffer_.find('\n', pos_);
        if (end != std::string::npos) {
            reply->assign(buffer_, pos_, end - pos_);
            pos_ = end + 1;
            return true;
        }
        if (!Fill()) return false;
    }
}

bool PlainScpiClient::QueryReals(const std::string& query, std::vector<double>* values) {
    std::string head, digits, payload, end;
    if (!Send(query) || !ReadExact(2, &head) || head[0] != '#') return false;
    // For "#18", eight bytes and a newline, digits is "8" and payload holds one real. The newline
    // is read as well, or it would be taken as an empty reply to the next query.
    if (!ReadExact(static_cast<size_t>(head[1] - '0'), &digits)) return false;
    if (!ReadExact(std::stoul(digits), &payload) || !ReadExact(1, &end)) return false;
    return ieee_block::DecodeReals(payload, values);
}
