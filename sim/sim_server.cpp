/*
 * Serves the listening socket, the clients and the added services from a single poll loop. Listen
 * comes first, since Run polls the descriptor it opened. A round lists the descriptors in a fixed
 * order (stop, listener, clients, services), waits as long as PollTimeoutMs allows, then accepts,
 * serves the clients, bounds their unfinished lines and serves the services. A keep flag per
 * client collects who must go; entries leave clients_ only at the end of the round, so indexes
 * hold until then.
 */
#include "sim_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "loopback_socket.h"

SimServer::~SimServer() {
    if (listenFd_ >= 0) ::close(listenFd_);
}

bool SimServer::Listen(int port, std::string* error) {
    listenFd_ = BindLoopback(SOCK_STREAM, port, &port_, error);
    return listenFd_ >= 0;
}

// With no descriptor left the waiting connection stays readable: accepting
// pauses a while instead of failing again at once.
void SimServer::Accept(Clock::time_point now) {
    // Takes waiting connections until accept4 fails, so the listening socket must be non-blocking.
    // Other failures, such as EAGAIN with nobody waiting, end the loop without a pause.
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                ++acceptFailures_;
                acceptPausedUntil_ = now + kAcceptPause;
            }
            return;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        clients_.push_back(std::make_unique<ClientConnection>(fd, model_, log_));
    }
}

// The unfinished lines of all clients together stay within the bound: the
// client idle longest within its line goes first.
void SimServer::BoundOpenLines(std::vector<bool>* keep) const {
    // A bound below maxMessage could close a lone client whose line is still permitted, hence the
    // larger of the two. With a bound of 1000 and lines of 600, 500 and 300 bytes, closing the 600
    // one, if idle longest, leaves 800 and the loop stops.
    const size_t bound = std::max(model_->options.maxOpenLines, model_->options.maxMessage);
    size_t total = 0;
    for (size_t i = 0; i < clients_.size(); ++i)
        if ((*keep)[i]) total += clients_[i]->Session().HeldBytes();
    while (total > bound) {
        size_t idlest = clients_.size();
        for (size_t i = 0; i < clients_.size(); ++i) {
            if (!(*keep)[i] || clients_[i]->Session().HeldBytes() == 0) continue;
            if (idlest == clients_.size() ||
                clients_[i]->Session().LastArrival() < clients_[idlest]->Session().LastArrival())
                idlest = i;
        }
        total -= clients_[idlest]->Session().HeldBytes();
        (*keep)[idlest] = false;
    }
}

// Until the earliest thing due: a held reply, an idle client's deadline, the
// end of a pause in accepting; at once when messages wait; else for ever.
int SimServer::PollTimeoutMs(Clock::time_point now) const {
    long long timeout = -1;
    auto until = [&](Clock::time_point due) {
        // The cast cuts off the fraction: 4.7 ms left becomes 4, and poll would wake too early.
        // Adding 1 makes it 5.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
        long long ms = std::max<long long>(0, left + 1);
        timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    if (now < acceptPausedUntil_) until(acceptPausedUntil_);
    for (const auto& c : clients_) {
        const InstrumentSession& s = c->Session();
        if (s.Runnable()) return 0;
        if (s.Busy()) until(s.BusyUntil());
        if (s.Unfinished())
            until(s.LastArrival() + std::chrono::milliseconds(model_->options.idleTimeoutMs));
    }
    for (const PollService* service : services_) {
        Clock::time_point due = service->NextDue();
        if (due != Clock::time_point::max()) until(due);
    }
    return static_cast<int>(std::min<long long>(timeout, 1 << 30));
}

void SimServer::Run(int stopFd) {
    std::vector<pollfd> fds;
    for (;;) {
        auto before = Clock::now();
        bool accepting = before >= acceptPausedUntil_;
        fds.clear();
        fds.push_back({stopFd, POLLIN, 0});
        // poll skips a negative descriptor, so during a pause the waiting connection cannot wake
        // the loop.
        fds.push_back({accepting ? listenFd_ : -1, POLLIN, 0});
        for (const auto& c : clients_) {
            short events = static_cast<short>((c->Session().WantsInput() ? POLLIN : 0) |
                                              (c->HasOutput() ? POLLOUT : 0));
            fds.push_back({c->Fd(), events, 0});
        }
        std::vector<size_t> serviceFrom;
        for (PollService* service : services_) {
            serviceFrom.push_back(fds.size());
            service->AddPollFds(&fds);
        }
        // Counted before Accept adds clients: a new one has no entry in fds, and its index could
        // hit a service's. It is processed this round with revents 0.
        const size_t clientFds = 2 + clients_.size();
        int ready = ::poll(fds.data(), fds.size(), PollTimeoutMs(before));
        // An interrupted poll leaves revents at the zeroes set above, so the round goes on as
        // after a timeout.
        if (ready < 0 && errno != EINTR) return;
        if (fds[0].revents) return;
        auto now = Clock::now();
        if (ready > 0 && (fds[1].revents & POLLIN)) Accept(now);
        std::vector<bool> keep(clients_.size(), true);
        for (size_t i = 0; i < clients_.size(); ++i) {
            ClientConnection& c = *clients_[i];
            short revents = i + 2 < clientFds ? fds[i + 2].revents : 0;
            if ((revents & (POLLIN | POLLHUP | POLLERR)) && !c.Receive(now)) keep[i] = false;
            if (keep[i] && !c.Process(now)) keep[i] = false;
            if (keep[i] && !c.Flush()) keep[i] = false;
            if (keep[i] && c.Session().IdleTooLong(now)) keep[i] = false;
            // Closed at once: the faults it armed are gone before the next client's replies.
            if (!keep[i]) clients_[i].reset();
        }
        // Clients reset above are null by now; their false keep flags stop BoundOpenLines from
        // touching them.
        BoundOpenLines(&keep);
        for (size_t k = 0; k < services_.size(); ++k) {
            const size_t from = serviceFrom[k];
            const size_t to = k + 1 < services_.size() ? serviceFrom[k + 1] : fds.size();
            services_[k]->Serve(fds.data() + from, to - from, now);
        }
        // Back to front, so that erasing an entry does not shift those still to be checked.
        for (size_t i = clients_.size(); i-- > 0;)
            if (!keep[i]) clients_.erase(clients_.begin() + static_cast<long>(i));
    }
}
