/*
 * Answers portmapper calls from a table of mappings, over a TCP listener and a UDP socket that
 * share one port number. Both transports end in Answer: a datagram is one whole message, while TCP
 * bytes pass through an RpcConnection that cuts them into records and frames the replies.
 * AddPollFds and Serve share a fixed layout: the listener, the UDP socket, then the connections in
 * vector order. NextDue gives the time by which Serve has work to do even if no descriptor becomes
 * ready.
 */
#include "portmapper.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "loopback_socket.h"
#include "rpc_message.h"

namespace {
constexpr uint32_t kGetPort = 3, kDump = 4;
constexpr int kBindTries = 20;  // for a free port that is free for UDP too
constexpr int kDatagramsPerRound = 64;
constexpr int kCallsPerRound = 16;
}  // namespace

Portmapper::~Portmapper() {
    connections_.clear();
    if (tcpFd_ >= 0) ::close(tcpFd_);
    if (udpFd_ >= 0) ::close(udpFd_);
}

bool Portmapper::Listen(int port, std::string* error) {
    // With port 0 the TCP bind picks a free number, which may be taken for UDP; both sockets are
    // then given up and another number is tried. A fixed port would fail the same way again, so it
    // gets one attempt.
    for (int attempt = 0; attempt < kBindTries; ++attempt) {
        tcpFd_ = BindLoopback(SOCK_STREAM, port, &port_, error);
        if (tcpFd_ < 0) return false;
        int udpPort = 0;
        udpFd_ = BindLoopback(SOCK_DGRAM, port_, &udpPort, error);
        if (udpFd_ >= 0) return true;
        ::close(tcpFd_);
        tcpFd_ = -1;
        if (port != 0) return false;
    }
    return false;
}

void Portmapper::Map(uint32_t program, uint32_t version, uint32_t protocol, int port) {
    mappings_.push_back({program, version, protocol, static_cast<uint32_t>(port)});
}

bool Portmapper::Answer(const std::string& record, std::string* reply) const {
    RpcCall call;
    const Admission admitted = Admit(record, kProgram, kVersion, &call, reply);
    // For kAnswered, Admit has already written the reply. A garbled record returns false, on which
    // Serve closes the connection and ServeDatagrams sends nothing.
    if (admitted != Admission::kDispatch) return admitted == Admission::kAnswered;
    if (call.procedure == kGetPort) {
        // mapping: program, version, protocol, port (ignored)
        uint32_t words[4];
        const size_t at = call.argsOffset;
        // Four words are 16 bytes: with empty credentials the arguments start at byte 40, so the
        // record needs at least 56. Extra bytes are ignored.
        if (record.size() < at + sizeof words) {
            *reply = AcceptedReply(call.xid, kGarbageArgs);
            return true;
        }
        for (size_t i = 0; i < 4; ++i) {
            uint32_t w = 0;
            for (size_t b = 0; b < 4; ++b)
                w = w << 8 | static_cast<unsigned char>(record[at + 4 * i + b]);
            words[i] = w;
        }
        uint32_t port = 0;
        // The search runs to the end, so of two equal mappings the later one wins. Port 0 is the
        // answer when nothing matches.
        for (const Mapping& m : mappings_)
            if (m.program == words[0] && m.version == words[1] && m.protocol == words[2])
                port = m.port;
        std::string body;
        Put32(&body, port);
        *reply = AcceptedReply(call.xid, kSuccess, body);
    } else if (call.procedure == kDump) {
        std::string body;
        // The list is a chain of optional entries: a 1 before each entry and a 0 after the last.
        // Two mappings give 2 * 20 + 4 = 44 bytes, an empty table just the 0.
        for (const Mapping& m : mappings_) {
            Put32(&body, 1);  // another entry follows
            for (uint32_t w : {m.program, m.version, m.protocol, m.port}) Put32(&body, w);
        }
        Put32(&body, 0);
        *reply = AcceptedReply(call.xid, kSuccess, body);
    } else {
        *reply = AcceptedReply(call.xid, kProcUnavail);
    }
    return true;
}

void Portmapper::AddPollFds(std::vector<pollfd>* fds) {
    fds->push_back({tcpFd_, POLLIN, 0});
    fds->push_back({udpFd_, POLLIN, 0});
    for (const auto& c : connections_) {
        // Reading pauses while too many replies are unsent, so a client that does not read cannot
        // make the output grow. With no events asked for, poll still reports POLLHUP and POLLERR.
        const short events =
            static_cast<short>((c->OutputBacklog() ? 0 : POLLIN) | (c->HasOutput() ? POLLOUT : 0));
        fds->push_back({c->Fd(), events, 0});
    }
}

void Portmapper::ServeDatagrams() {
    char datagram[kMaxRecord];
    // The bound keeps a flood of datagrams from starving the TCP clients; what is left makes the
    // socket readable again in the next round. An empty queue ends the loop through MSG_DONTWAIT.
    for (int i = 0; i < kDatagramsPerRound; ++i) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        ssize_t got = ::recvfrom(udpFd_, datagram, sizeof datagram, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &length);
        if (got < 0) return;
        std::string reply;
        if (!Answer(std::string(datagram, static_cast<size_t>(got)), &reply)) continue;
        ::sendto(udpFd_, reply.data(), reply.size(), MSG_DONTWAIT,
                 reinterpret_cast<sockaddr*>(&from), length);
    }
}

void Portmapper::Serve(const pollfd* fds, size_t count, Clock::time_point now) {
    // Connections accepted below have no entry in fds, which was filled before they existed; this
    // count tells them apart.
    const size_t known = connections_.size();
    if (count > 0 && (fds[0].revents & POLLIN)) {
        for (;;) {
            int fd = ::accept4(tcpFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) break;
            connections_.push_back(std::make_unique<RpcConnection>(fd, kMaxRecord));
        }
    }
    if (count > 1 && (fds[1].revents & POLLIN)) ServeDatagrams();
    const auto idle = std::chrono::milliseconds(kIdleTimeoutMs);
    // Going backwards, an erase moves only connections already served, so index i still matches
    // fds[2 + i] for the rest.
    for (size_t i = connections_.size(); i-- > 0;) {
        RpcConnection& c = *connections_[i];
        const short revents = i < known && 2 + i < count ? fds[2 + i].revents : 0;
        bool keep = !(revents & (POLLIN | POLLHUP | POLLERR)) || c.Receive(now);
        std::string record, reply;
        // A client that sends many calls at once gets a limited share. Its remaining records stay
        // in the reader, and NextDue asks for another round because of them.
        for (int calls = 0; keep && calls < kCallsPerRound; ++calls) {
            const RecordReader::Result r = c.NextRecord(&record);
            if (r == RecordReader::Result::kNone) break;
            keep = r == RecordReader::Result::kRecord && Answer(record, &reply) && c.Send(reply);
        }
        // Replies are sent at once instead of waiting for POLLOUT; what the socket does not take
        // stays queued. The idle limit applies within a record, so a quiet client between calls
        // stays connected.
        keep = keep && c.Flush() && !(c.Unfinished() && now - c.LastArrival() >= idle);
        if (!keep) connections_.erase(connections_.begin() + static_cast<long>(i));
    }
}

PollService::Clock::time_point Portmapper::NextDue() const {
    Clock::time_point due = Clock::time_point::max();
    for (const auto& c : connections_) {
        // A record already in the buffer causes no event on the socket, so waiting for poll would
        // leave it unanswered.
        if (c->Ready()) return kAtOnce;
        if (c->Unfinished())
            due = std::min(due, c->LastArrival() + std::chrono::milliseconds(kIdleTimeoutMs));
    }
    return due;
}
