// The simulator as a VXI-11 instrument (or LAN gateway) on 127.0.0.1: the
// core channel (links, writes, reads, status byte, clear, locks) and the
// abort channel, served in the server's poll loop. Every link is one client
// of the instrument model, as a line-protocol connection is, with its own
// InstrumentSession. A call that must wait (a read with nothing to send, a
// lock held by another link) is answered later in the loop, within its time
// limit; the connection takes no further call meanwhile, as RPC over one
// connection answers in order.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "instrument_model.h"
#include "instrument_session.h"
#include "message_log.h"
#include "poll_service.h"
#include "rpc_connection.h"

class Vxi11Server : public PollService {
public:
    // The most data one device_write takes (announced as maxRecvSize), and
    // the longest record a connection may send.
    static constexpr size_t kMaxRecvSize = 64u << 10;
    static constexpr size_t kMaxRecord = kMaxRecvSize + 4096;
    // The most bytes one device_read answers, whatever it asks for.
    static constexpr size_t kMaxReadSize = 16u << 20;
    static constexpr int kCallsPerRound = 16;
    // A time limit of a call is at most this long.
    static constexpr unsigned long kMaxTimeoutMs = 24ul * 3600 * 1000;
    // The word of the arguments that gives the length of their variable part
    // (DecodeArgs' lengthWord), for the calls that have one unbounded.
    static constexpr int kCreateLinkLengthWord = 3, kWriteLengthWord = 4, kDocmdLengthWord = 7;

    Vxi11Server(InstrumentModel* model, MessageLog* log) : model_(model), log_(log) {}
    ~Vxi11Server() override;

    // The core channel on 127.0.0.1:corePort (0: a free port), the abort
    // channel on a free port; false with the reason in error.
    bool Listen(int corePort, std::string* error);
    int CorePort() const { return corePort_; }
    int AbortPort() const { return abortPort_; }

    void AddPollFds(std::vector<pollfd>* fds) override;
    void Serve(const pollfd* fds, size_t count, Clock::time_point now) override;
    Clock::time_point NextDue() const override;

private:
    // A call waiting its turn, with what it needs from its arguments.
    struct Waiting {
        uint32_t xid = 0;
        uint32_t procedure = 0;
        long lid = 0;
        long flags = 0;
        Clock::time_point lockDeadline, ioDeadline;
        size_t requestSize = 0;  // device_read
        char termChar = 0;
        std::string data;  // device_write's data, create_link's device name
        bool lockDevice = false;
    };
    struct Connection {
        Connection(int fd, bool abort) : rpc(fd, kMaxRecord), abortChannel(abort) {}
        RpcConnection rpc;
        bool abortChannel;
        bool waiting = false;
        Waiting call;
        bool close = false;  // after what is queued is sent
    };
    struct Link {
        Link(InstrumentModel* model, MessageLog* log, Connection* o)
            : session(model, log), owner(o) {}
        InstrumentSession session;
        Connection* owner;
    };

    void Accept(int listenFd, bool abort);
    // Reads and answers the records of c; false when it must close.
    bool ServeConnection(Connection& c, Clock::time_point now);
    // The reply to a record, or "" for none yet (the call waits in c).
    bool Dispatch(Connection& c, const std::string& record, Clock::time_point now,
                  std::string* reply);
    // Answers c's waiting call when it can; true when answered.
    bool Attempt(Connection& c, Clock::time_point now, std::string* reply);
    bool CanAnswer(const Waiting& w) const;
    bool Abort(long lid);
    void CloseLinksOf(const Connection* c);
    void BoundOpenMessages();
    bool LockedByOther(long lid) const { return lockOwner_ != 0 && lockOwner_ != lid; }

    InstrumentModel* model_;
    MessageLog* log_;
    int coreFd_ = -1, abortFd_ = -1;
    int corePort_ = 0, abortPort_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::map<long, std::unique_ptr<Link>> links_;
    long nextLid_ = 1;
    long lockOwner_ = 0;  // the link holding the instrument's lock, 0 for none
};
