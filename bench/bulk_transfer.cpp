/*
 * Times transfers of whole messages over loopback TCP and prints them side by side. BareSocket
 * runs its server on a thread of its own, and each timed move is one exchange in which both ends
 * count the same fixed number of bytes, so neither needs framing. LeanClient keeps received bytes
 * in one growing buffer: ReadExact makes enough of them available, and ReadLine and ReadBlock then
 * take them by moving start_ and used_ together. Connect has to succeed before LeanClient sends or
 * reads.
 */
#include "bulk_transfer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace bulk_transfer {

namespace {

using Clock = std::chrono::steady_clock;

// Returns a connected descriptor that the caller must close, or -1 with nothing left open.
int ConnectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    // With TCP_NODELAY the last small segment of a message leaves without waiting for earlier ones
    // to be acknowledged, a wait that would show in the timings.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// send may take only part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that ends the process.
bool SendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// A peer that closes early makes recv return 0, which counts as failure even if part of the data
// came.
bool ReceiveAll(int fd, char* data, size_t size) {
    while (size > 0) {
        ssize_t got = recv(fd, data, size, 0);
        if (got <= 0) return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace

// Takes a copy, so the caller's order stays. An even count gives the upper of the two middle
// values: of 4 samples, the third smallest.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

BareSocket::BareSocket(size_t bytes, bool download)
    : bytes_(bytes), download_(download), serverData_(bytes, 'x'), clientData_(bytes, 'y') {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, so bind picks a free one and getsockname writes it back for
    // the connect below. If any step fails, fd_ stays -1 and MoveOnceMs reports failure.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    server_ = std::thread(&BareSocket::Serve, this);
    fd_ = ConnectTo(ntohs(address.sin_port));
}

BareSocket::~BareSocket() {
    // The shutdown ends the server's blocked recv, so Serve leaves its loop and join can return.
    // Joining first would wait for good.
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (server_.joinable()) server_.join();
    if (fd_ >= 0) close(fd_);
    if (listener_ >= 0) close(listener_);
}

void BareSocket::Serve() {
    int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    char byte = 0;
    for (;;) {
        if (download_) {
            // Either direction is one full exchange per turn, the mirror image of MoveOnceMs. A
            // failed read or write, as after the client's shutdown, ends the loop.
            if (!ReceiveAll(fd, serverData_.data(), bytes_) || !SendAll(fd, &byte, 1)) break;
        } else if (!ReceiveAll(fd, &byte, 1) || !SendAll(fd, serverData_.data(), bytes_)) {
            break;
        }
    }
    close(fd);
}

double BareSocket::MoveOnceMs() {
    if (fd_ < 0) return -1;
    char byte = 0;
    const Clock::time_point start = Clock::now();
    const bool ok = download_
                        ? SendAll(fd_, clientData_.data(), bytes_) && ReceiveAll(fd_, &byte, 1)
                        : SendAll(fd_, &byte, 1) && ReceiveAll(fd_, clientData_.data(), bytes_);
    if (!ok) return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

LeanClient::~LeanClient() {
    if (fd_ >= 0) close(fd_);
}

bool LeanClient::Connect(int port) {
    fd_ = ConnectTo(port);
    return fd_ >= 0;
}

bool LeanClient::Send(const std::string& bytes) { return SendAll(fd_, bytes.data(), bytes.size()); }

// Ensures that at least count bytes are held from start_ on, but takes none of them. One recv may
// bring more than count, and the surplus stays for the next call.
bool LeanClient::ReadExact(size_t count) {
    // The offset goes back to 0 only when nothing is held, so no bytes have to be moved.
    if (start_ > 0 && used_ == 0) start_ = 0;
    if (held_.size() < start_ + count) held_.resize(start_ + count);
    while (used_ < count) {
        ssize_t got = recv(fd_, held_.data() + start_ + used_, held_.size() - start_ - used_, 0);
        if (got <= 0) return false;
        used_ += static_cast<size_t>(got);
    }
    return true;
}

bool LeanClient::ReadLine(std::string* line) {
    for (size_t want = 1;; ++want) {
        if (!ReadExact(want)) return false;
        // Fetched anew on each turn, because the resize in ReadExact can move the buffer.
        const char* begin = held_.data() + start_;
        if (const void* end = std::memchr(begin, '\n', used_)) {
            const size_t size = static_cast<size_t>(static_cast<const char*>(end) - begin);
            line->assign(begin, size);
            start_ += size + 1;
            used_ -= size + 1;
            return true;
        }
        // Asks for one byte more than is held: with 3 bytes and no newline, the next turn calls
        // ReadExact(4), which has to receive again.
        want = used_;
    }
}

bool LeanClient::ReadBlock(size_t* bytes) {
    if (!ReadExact(2) || held_[start_] != '#') return false;
    const size_t width = static_cast<size_t>(held_[start_ + 1] - '0');
    if (width < 1 || width > 9 || !ReadExact(2 + width)) return false;
    size_t length = 0;
    for (size_t i = 0; i < width; ++i)
        length = length * 10 + static_cast<size_t>(held_[start_ + 2 + i] - '0');
    // For "#210", ten data bytes and a newline, width is 2, length 10 and total 2 + 2 + 10 + 1 =
    // 15. The block is taken only after its closing newline has been checked.
    const size_t total = 2 + width + length + 1;
    if (!ReadExact(total) || held_[start_ + total - 1] != '\n') return false;
    start_ += total;
    used_ -= total;
    *bytes = length;
    return true;
}

void PrintRow(const char* size, size_t bytes, double oursMs, double bareMs) {
    std::printf("  %-18s %10.2f MB  ours %8.2f ms  bare socket %7.2f ms  ratio %5.2f\n", size,
                bytes / 1e6, oursMs, bareMs, bareMs > 0 ? oursMs / bareMs : 0.0);
}

// The byte ratio is printed twice, the second time as the time ratio that a cost linear in size
// would give.
void PrintGrowth(size_t firstBytes, double firstMs, size_t lastBytes, double lastMs) {
    std::printf("  growth: x%.1f the bytes took x%.1f the time (linear: x%.1f)\n",
                static_cast<double>(lastBytes) / firstBytes, firstMs > 0 ? lastMs / firstMs : 0.0,
                static_cast<double>(lastBytes) / firstBytes);
}

}  // namespace bulk_transfer
