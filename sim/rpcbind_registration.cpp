/*
 * Probes for a running portmapper with a hand-made NULL call, and keeps registrations in rpcbind
 * for as long as the object lives. The probe uses a non-blocking socket and one deadline for
 * connecting and reading together, so a silent peer cannot hold it up. Set records what was
 * registered, and the destructor removes those entries.
 */
#include "rpcbind_registration.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "rpc_message.h"
#include "rpc_record.h"

namespace {

// Waits for fd to be ready for events until deadline.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    // The time left is worked out anew in each pass, so interrupted polls do not extend the
    // deadline. Ready also covers errors and hang-ups, which the caller finds in its next socket
    // call.
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

}  // namespace

bool PortmapperAnswers(int port, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
              (errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline));
    int soError = 0;
    socklen_t length = sizeof soError;
    // A socket becomes writable when a connection attempt fails too; SO_ERROR tells the two cases
    // apart.
    ok = ok && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0;
    // A NULL call of portmapper version 2, with null credentials.
    std::string call;
    for (uint32_t w : {0x6b3a5cu, 0u, 2u, 100000u, 2u, 0u, 0u, 0u, 0u, 0u}) Put32(&call, w);
    const std::string framed = FrameRecord(call);
    // The 44 bytes go out in one send on a fresh connection; a partial send counts as failure.
    // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE.
    ok = ok && ::send(fd, framed.data(), framed.size(), MSG_NOSIGNAL) ==
                   static_cast<ssize_t>(framed.size());
    RecordReader reader(4096);
    std::string record;
    // Next on the empty reader gives kNone, which starts the first read. A closed peer, an error
    // or the deadline clears ok; EAGAIN and EINTR just wait again.
    while (ok && reader.Next(&record) == RecordReader::Result::kNone) {
        char chunk[512];
        ok = WaitFor(fd, POLLIN, deadline);
        const ssize_t got = ok ? ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) : -1;
        if (got > 0)
            reader.Append(chunk, static_cast<size_t>(got));
        else if (!(got < 0 && (errno == EAGAIN || errno == EINTR)))
            ok = false;
    }
    ::close(fd);
    // The reply must repeat the call's xid in its first four bytes. After a garbled stream the
    // record is empty and fails the size check.
    return ok && record.size() >= 8 && record.compare(0, 4, call, 0, 4) == 0;
}

RpcbindRegistration::~RpcbindRegistration() {
    for (const Entry& e : entries_) pmap_unset(e.program, e.version);
}

bool RpcbindRegistration::Set(uint32_t program, uint32_t version, int port) {
    pmap_unset(program, version);  // one left behind by a simulator that was killed
    if (!pmap_set(program, version, IPPROTO_TCP, static_cast<unsigned short>(port))) return false;
    // Recorded after success only, so a refused registration is not unset later.
    entries_.push_back({program, version});
    return true;
}
