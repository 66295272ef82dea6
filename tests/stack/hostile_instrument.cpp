/*
 * Plays an instrument on a loopback TCP port whose answers come from a script, including replies
 * that never end. One thread accepts a client, splits what it sends into lines, and sends the
 * scripted reply to each. Answered lines are collected under a mutex, where a test can wait for
 * them from its own thread. Socket waits are short polls, so both the stop flag and the fixed
 * lifetime end the thread soon.
 */
#include "hostile_instrument.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr int kPollMs = 20;  // how often the loops look at the stop flag
constexpr const char* kClearPrefix = "&DCL";
}  // namespace

// If a socket call fails, no thread is started and port_ is not set; the destructor copes with
// that state.
HostileInstrument::HostileInstrument(Script script) : script_(std::move(script)) {
    end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLifetimeMs);
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 4) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

HostileInstrument::~HostileInstrument() {
    // The thread must be joined before the listening socket is closed, since Run still polls it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool HostileInstrument::TimeLeft() const {
    return !stop_ && std::chrono::steady_clock::now() < end_;
}

bool HostileInstrument::WaitAnswered(const std::string& line, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Searches all lines answered so far, so a line answered before the call counts at once.
    return answeredChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return std::find(answered_.begin(), answered_.end(), line) != answered_.end();
    });
}

void HostileInstrument::Run() {
    while (TimeLeft()) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        Serve(fd);
        ::close(fd);
    }
}

// Lines are answered in order, each reply in one send, so that a reply and
// what the script puts after it arrive together.
void HostileInstrument::Serve(int fd) {
    // Holds an unfinished line between reads: after "AB\nC", AB is answered and C waits for its
    // newline.
    std::string pending;
    while (TimeLeft()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        char chunk[4096];
        ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return;  // the client went
        pending.append(chunk, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            Reply reply;
            // The echo goes before the script. With neither, the reply is empty, nothing is sent,
            // and the line still counts as answered.
            if (script_.echoClear && line.compare(0, 4, kClearPrefix) == 0) {
                reply.bytes = line + "\n";
            } else if (script_.answer) {
                reply = script_.answer(line);
            }
            if (!SendAll(fd, reply.bytes)) return;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Recorded only after the send, so a waiter knows the reply is already out.
                answered_.push_back(line);
            }
            answeredChanged_.notify_all();
            if (reply.endless) return Stream(fd);
        }
    }
}

bool HostileInstrument::SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size() && TimeLeft()) {
        ssize_t sent =
            ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, kPollMs);
        } else {
            return false;
        }
    }
    // False also when time ran out halfway.
    return done == bytes.size();
}

// Bytes without a newline for as long as the client reads them; the
// connection closes when the time is up, so a client that never gives up
// sees a lost connection rather than its time-out.
void HostileInstrument::Stream(int fd) {
    const std::string chunk(65536, 'x');
    while (SendAll(fd, chunk)) {
    }
}
