/*
 * Builds RPC calls, sends them over one loopback connection and takes the replies apart. Send
 * numbers and frames a call and passes it to SendRaw; Receive lets Fill move socket bytes into
 * reader_ until a whole record is there, then splits it into status and body for Decode. Bytes
 * read beyond one record stay in reader_ for the next Receive. Call runs the whole path for a
 * single exchange.
 */
#include "rpc_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "rpc_message.h"
#include "rpc_record.h"

RpcTestClient::RpcTestClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect leaves fd_ at -1, the state that Connected, SendRaw and Fill test for.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

RpcTestClient::~RpcTestClient() {
    if (fd_ >= 0) close(fd_);
}

std::string RpcTestClient::CallRecord(uint32_t xid, uint32_t program, uint32_t version,
                                      uint32_t procedure, xdrproc_t args, void* value,
                                      uint32_t rpcVersion) {
    std::string call;
    // After the xid, 0 marks a call; the last four zeros are empty credentials and an empty
    // verifier, a flavor and a length each.
    for (uint32_t w : {xid, 0u, rpcVersion, program, version, procedure, 0u, 0u, 0u, 0u})
        Put32(&call, w);
    return call + (args ? EncodeResult(args, value) : std::string());
}

uint32_t RpcTestClient::Send(uint32_t program, uint32_t version, uint32_t procedure, xdrproc_t args,
                             void* value, uint32_t rpcVersion) {
    const uint32_t xid = nextXid_++;
    // The number is used up even if sending fails, and the caller sees such a failure only as a
    // reply that doesn't come.
    SendRaw(FrameRecord(CallRecord(xid, program, version, procedure, args, value, rpcVersion)));
    return xid;
}

bool RpcTestClient::SendRaw(const std::string& bytes) {
    // MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that would end the
    // test process. A partial send counts as failure too.
    return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                           static_cast<ssize_t>(bytes.size());
}

// Reads once at most; a timeout, an error and a closed peer all give false.
bool RpcTestClient::Fill(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (fd_ < 0 || poll(&p, 1, timeoutMs) <= 0) return false;
    char chunk[65536];
    ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    reader_.Append(chunk, static_cast<size_t>(got));
    return true;
}

namespace {
uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t w = 0;
    // High byte first. Without the unsigned cast a byte such as 0xFF could be sign-extended and
    // overwrite the higher bits.
    for (size_t i = 0; i < 4; ++i) w = w << 8 | static_cast<unsigned char>(bytes[at + i]);
    return w;
}
}  // namespace

RpcReply RpcTestClient::Receive(int timeoutMs) {
    RpcReply reply;
    // One deadline covers all reads, so a peer that trickles bytes cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string record;
    for (;;) {
        // The reader comes before the socket because an earlier Fill may have brought this record
        // along already.
        if (reader_.Next(&record) == RecordReader::Result::kRecord) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || !Fill(static_cast<int>(left))) return reply;
    }
    if (record.size() < 12) return reply;
    reply.xid = Word(record, 0);
    reply.replyStat = Word(record, 8);
    size_t at = 12;
    if (reply.replyStat == 0) {
        if (record.size() < at + 8) return reply;
        const uint32_t verifier = Word(record, at + 4);
        // Skips the verifier's flavor, length and padded bytes: a length of 5 takes 8, putting the
        // status at 12 + 8 + 8 = 28, an empty one at 20.
        at += 8 + ((verifier + 3) & ~3u);
        if (record.size() < at + 4) return reply;
        reply.acceptStat = Word(record, at);
        at += 4;
    }
    // For a denied reply at is still 12, so the body begins with the reason for the denial.
    reply.body = record.substr(at);
    reply.came = true;
    return reply;
}

// Reads past reader_ and discards what it gets, so replies arriving meanwhile are lost to Receive.
// A receive error counts as closed.
bool RpcTestClient::ClosedWithin(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[4096];
        ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return true;
    }
}

bool RpcTestClient::Decode(const std::string& body, xdrproc_t results, void* result) {
    RpcCall at;  // the results begin at the start of the body
    return DecodeArgs(body, at, results, result);
}

bool RpcTestClient::Call(uint32_t program, uint32_t procedure, xdrproc_t args, void* value,
                         xdrproc_t results, void* result, int timeoutMs) {
    const uint32_t xid = Send(program, 1, procedure, args, value);
    const RpcReply reply = Receive(timeoutMs);
    // Only the next reply is looked at: a late one to an earlier call has another xid and makes
    // this false.
    return reply.came && reply.xid == xid && reply.replyStat == 0 && reply.acceptStat == 0 &&
           Decode(reply.body, results, result);
}
