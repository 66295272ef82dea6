/*
 * Answers VXI-11 calls over loopback TCP from a shared poll loop, parking a call that cannot
 * finish yet instead of blocking on it. A record goes through Dispatch, which decodes its
 * arguments into the connection's call slot, and then to Attempt, which either writes the reply or
 * reports that the call must wait. Later Serve rounds try a parked call again until it succeeds or
 * its deadline passes, and NextDue tells the loop when such a round is due. Links live in their
 * own map but point at the connection that made them, so a connection's links must go before it
 * does. One lock owner is shared by all links. Listen must succeed before the poll methods are
 * used.
 */
#include "vxi11_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "loopback_socket.h"
#include "rpc_message.h"
// Last: it names the procedures with macros.
#include "vxi11.h"

namespace {

using Clock = PollService::Clock;

// instN, or gpibN,M with an optional secondary address (,S); any case.
bool KnownDevice(const std::string& name) {
    std::string n;
    // The cast keeps characters above 127 from reaching tolower as negative values, which is
    // undefined.
    for (char ch : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    size_t at = 0;
    // Moves past a run of digits and fails on an empty run, so "inst" without a number is refused.
    auto digits = [&] {
        const size_t from = at;
        while (at < n.size() && std::isdigit(static_cast<unsigned char>(n[at]))) ++at;
        return at > from;
    };
    // A name shorter than four characters simply compares unequal. "inst0" is accepted; "inst0x"
    // is not, because the digits stop at 5 and the name has 6 characters.
    if (n.compare(0, 4, "inst") == 0) {
        at = 4;
        return digits() && at == n.size();
    }
    if (n.compare(0, 4, "gpib") != 0) return false;
    at = 4;
    // The end test comes before n[at++] so that nothing is read past the name. "gpib0,5" goes from
    // 4 to 5, over the comma to 6, and ends at 7, the full length; "gpib0" is already at its end
    // and fails.
    if (!digits() || at == n.size() || n[at++] != ',' || !digits()) return false;
    if (at == n.size()) return true;
    return n[at++] == ',' && digits() && at == n.size();
}

// A limit of 0 gives now itself, so the first attempt already finds the deadline reached and the
// call does not wait. The largest 32-bit limit, 4294967295 ms, is cut to 86400000.
Clock::time_point After(Clock::time_point now, u_long ms) {
    return now + std::chrono::milliseconds(std::min<u_long>(ms, Vxi11Server::kMaxTimeoutMs));
}

// The RPC status is success even when the call failed: a VXI-11 error travels inside the encoded
// result.
std::string Success(uint32_t xid, xdrproc_t proc, void* result) {
    return AcceptedReply(xid, kSuccess, EncodeResult(proc, result));
}

// The answer of procedure with only an error code in it.
std::string ErrorReply(uint32_t xid, uint32_t procedure, long error) {
    // A client decodes the reply by the procedure it called, so the error has to sit in that
    // procedure's own result type. The other fields are zeroed, which makes a failed read carry an
    // empty data block. A procedure whose result holds more than an error code needs its own case
    // here.
    switch (procedure) {
        case create_link: {
            Create_LinkResp r{};
            r.error = error;
            return Success(xid, (xdrproc_t)xdr_Create_LinkResp, &r);
        }
        case device_write: {
            Device_WriteResp r{};
            r.error = error;
            return Success(xid, (xdrproc_t)xdr_Device_WriteResp, &r);
        }
        case device_read: {
            Device_ReadResp r{};
            r.error = error;
            return Success(xid, (xdrproc_t)xdr_Device_ReadResp, &r);
        }
        case device_readstb: {
            Device_ReadStbResp r{};
            r.error = error;
            return Success(xid, (xdrproc_t)xdr_Device_ReadStbResp, &r);
        }
        case device_docmd: {
            Device_DocmdResp r{};
            r.error = error;
            return Success(xid, (xdrproc_t)xdr_Device_DocmdResp, &r);
        }
        default: {
            Device_Error r{error};
            return Success(xid, (xdrproc_t)xdr_Device_Error, &r);
        }
    }
}

// Decodes the arguments of one call, frees them when it goes.
template <typename T>
class Args {
public:
    Args(const std::string& record, const RpcCall& call, xdrproc_t proc, int lengthWord = -1)
        : proc_(proc) {
        // Runs after value has been zeroed by its initializer, so the destructor never sees
        // indeterminate pointers, even when decoding fails early.
        ok_ = DecodeArgs(record, call, proc, &value, lengthWord);
    }
    // Strings and data that XDR allocated go with this object, so whatever a waiting call needs
    // must be copied out before the scope ends.
    ~Args() { FreeArgs(proc_, &value); }
    bool Ok() const { return ok_; }
    T value{};

private:
    xdrproc_t proc_;
    bool ok_ = false;
};

}  // namespace

Vxi11Server::~Vxi11Server() {
    // Links hold plain pointers to their connections and therefore go first.
    links_.clear();
    connections_.clear();
    if (coreFd_ >= 0) ::close(coreFd_);
    if (abortFd_ >= 0) ::close(abortFd_);
}

bool Vxi11Server::Listen(int corePort, std::string* error) {
    coreFd_ = BindLoopback(SOCK_STREAM, corePort, &corePort_, error);
    if (coreFd_ < 0) return false;
    // The port is picked by the system; clients learn it from the create_link reply. If this bind
    // fails, the core socket stays open until the destructor closes it.
    abortFd_ = BindLoopback(SOCK_STREAM, 0, &abortPort_, error);
    return abortFd_ >= 0;
}

void Vxi11Server::Accept(int listenFd, bool abort) {
    // One readable event can stand for several pending clients, so this accepts until accept4
    // fails. That needs a non-blocking listening socket, or the last turn would stall the whole
    // loop.
    for (;;) {
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        int one = 1;
        // Replies are mostly small and the client waits for each one, so they should not be held
        // back to be merged with later data.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        connections_.push_back(std::make_unique<Connection>(fd, abort));
    }
}

// The order is a contract with Serve: core socket at 0, abort socket at 1, then connection i at 2
// + i.
void Vxi11Server::AddPollFds(std::vector<pollfd>* fds) {
    fds->push_back({coreFd_, POLLIN, 0});
    fds->push_back({abortFd_, POLLIN, 0});
    for (const auto& c : connections_) {
        // Input stops while replies are backed up, so a client that does not read them cannot make
        // the queue grow by sending more calls. poll still reports hang-ups and errors when no
        // event is asked for.
        const bool input = !c->waiting && !c->close && !c->rpc.OutputBacklog();
        fds->push_back(
            {c->rpc.Fd(),
             static_cast<short>((input ? POLLIN : 0) | (c->rpc.HasOutput() ? POLLOUT : 0)), 0});
    }
}

void Vxi11Server::Serve(const pollfd* fds, size_t count, Clock::time_point now) {
    // Taken before Accept appends to the list: connections accepted in this round have no entry in
    // fds.
    const size_t known = connections_.size();
    if (count > 0 && (fds[0].revents & POLLIN)) Accept(coreFd_, false);
    if (count > 1 && (fds[1].revents & POLLIN)) Accept(abortFd_, true);
    // The links' messages first, so that a waiting read sees the replies of this round.
    for (auto& [lid, link] : links_) {
        // Only marks the connection. It is removed at the end of the round, so pointers to it stay
        // valid until then, and its other links go with it.
        if (!link->session.Process(now) || link->session.IdleTooLong(now))
            link->owner->close = true;
    }
    for (size_t i = 0; i < connections_.size(); ++i) {
        Connection& c = *connections_[i];
        // With three known connections and one just accepted, index 3 gets 0 here and is first
        // read in the next round.
        const short revents = i < known && 2 + i < count ? fds[2 + i].revents : 0;
        if ((revents & (POLLIN | POLLHUP | POLLERR)) && !c.close && !c.rpc.Receive(now)) {
            c.close = true;
            continue;
        }
        // A connection already marked takes no more calls but still gets its Flush, so that queued
        // replies have a chance to leave.
        if (!c.close && !ServeConnection(c, now)) c.close = true;
        if (!c.rpc.Flush()) c.close = true;
    }
    // Runs after the calls, since device_write is what makes the held bytes grow, and before the
    // sweep, so that the connections it marks go in this same round.
    BoundOpenMessages();
    // Goes backwards so that erasing an entry does not shift those still to be looked at.
    for (size_t i = connections_.size(); i-- > 0;) {
        Connection* c = connections_[i].get();
        if (!c->close) continue;
        CloseLinksOf(c);
        connections_.erase(connections_.begin() + static_cast<long>(i));
    }
}

// The unfinished messages of all links together stay within the bound the
// line protocol's clients have: the link idle longest within its message
// takes its connection with it first.
void Vxi11Server::BoundOpenMessages() {
    // The larger of the two limits, so that a single message of the permitted length does not
    // exceed the bound by itself.
    const size_t bound = std::max(model_->options.maxOpenLines, model_->options.maxMessage);
    // Links of connections already closing are left out, as the sweep after this frees them
    // anyway.
    size_t total = 0;
    for (const auto& [lid, link] : links_)
        if (!link->owner->close) total += link->session.HeldBytes();
    // While total is above the bound, some open link holds bytes, so idlest is found in each turn.
    // With a bound of 100 and 60, 50 and 40 bytes held on three connections, the 60 being the
    // oldest, closing that one leaves 90 and the loop ends.
    while (total > bound) {
        Link* idlest = nullptr;
        for (const auto& [lid, link] : links_) {
            if (link->owner->close || link->session.HeldBytes() == 0) continue;
            if (!idlest || link->session.LastArrival() < idlest->session.LastArrival())
                idlest = link.get();
        }
        idlest->owner->close = true;
        // Takes off the bytes of all links of that connection, not just the idlest, to keep total
        // equal to what the open connections hold.
        for (const auto& [lid, link] : links_)
            if (link->owner == idlest->owner) total -= link->session.HeldBytes();
    }
}

void Vxi11Server::CloseLinksOf(const Connection* c) {
    for (auto it = links_.begin(); it != links_.end();) {
        if (it->second->owner == c) {
            // Without this the lock would stay with a link that no longer exists, and no unlock
            // could release it.
            if (lockOwner_ == it->first) lockOwner_ = 0;
            it = links_.erase(it);
        } else {
            ++it;
        }
    }
}

bool Vxi11Server::ServeConnection(Connection& c, Clock::time_point now) {
    std::string reply;
    if (c.waiting) {
        // A call still waiting is not a failure: the connection stays open, and no later record is
        // taken ahead of it.
        if (!Attempt(c, now, &reply)) return true;
        c.waiting = false;
        if (!c.rpc.Send(reply)) return false;
    }
    std::string record;
    // The limit gives the other connections their turn when one client sends many calls at once.
    // Records left over make NextDue ask for another round immediately.
    for (int calls = 0; calls < kCallsPerRound && !c.waiting; ++calls) {
        const RecordReader::Result r = c.rpc.NextRecord(&record);
        if (r == RecordReader::Result::kGarbled) return false;
        if (r == RecordReader::Result::kNone) break;
        if (!Dispatch(c, record, now, &reply)) return false;
        // When the call waits, reply may still hold the text of the previous call and must not be
        // sent.
        if (!c.waiting && !c.rpc.Send(reply)) return false;
        // Attempt can mark the connection for closing while it answers; the reply is queued first,
        // and no further record is read.
        if (c.close) return true;
    }
    const auto idle = std::chrono::milliseconds(model_->options.idleTimeoutMs);
    // A client that stops in the middle of a record is dropped after the idle limit. One that is
    // quiet between records is not.
    return !(c.rpc.Unfinished() && now - c.rpc.LastArrival() >= idle);
}

// false: the record is no call, and the connection closes.
bool Vxi11Server::Dispatch(Connection& c, const std::string& record, Clock::time_point now,
                           std::string* reply) {
    RpcCall call;
    const uint32_t program = c.abortChannel ? DEVICE_ASYNC : DEVICE_CORE;
    const Admission admitted = Admit(record, program, 1, &call, reply);
    // kAnswered means that Admit has already written the reply, so the connection goes on; any
    // other refusal closes it.
    if (admitted != Admission::kDispatch) return admitted == Admission::kAnswered;
    const auto garbage = [&] {
        *reply = AcceptedReply(call.xid, kGarbageArgs);
        return true;
    };
    Waiting& w = c.call;
    // Clears what the previous call left. A create_link therefore keeps lid 0, which matches no
    // link, since ids start at 1.
    w = Waiting{};
    w.xid = call.xid;
    w.procedure = call.procedure;
    if (c.abortChannel) {
        // The abort channel serves this one procedure and answers it at once, so its connections
        // never wait.
        if (call.procedure != device_abort) {
            *reply = AcceptedReply(call.xid, kProcUnavail);
            return true;
        }
        Args<Device_Link> lid(record, call, (xdrproc_t)xdr_Device_Link);
        if (!lid.Ok()) return garbage();
        const bool known = Abort(lid.value);
        *reply = ErrorReply(call.xid, call.procedure, known ? 0 : VXI11_ERR_INVALID_LINK);
        return true;
    }
    switch (call.procedure) {
        case create_link: {
            Args<Create_LinkParms> a(record, call, (xdrproc_t)xdr_Create_LinkParms,
                                     Vxi11Server::kCreateLinkLengthWord);
            if (!a.Ok()) return garbage();
            w.lockDevice = a.value.lockDevice != 0;
            w.flags = w.lockDevice ? VXI11_FLAG_WAITLOCK : 0;
            w.lockDeadline = After(now, a.value.lock_timeout);
            // A missing name becomes an empty one, which KnownDevice refuses.
            w.data = a.value.device ? a.value.device : "";
            break;
        }
        case device_write: {
            Args<Device_WriteParms> a(record, call, (xdrproc_t)xdr_Device_WriteParms,
                                      Vxi11Server::kWriteLengthWord);
            if (!a.Ok()) return garbage();
            w.lid = a.value.lid;
            w.flags = a.value.flags;
            w.lockDeadline = After(now, a.value.lock_timeout);
            w.ioDeadline = After(now, a.value.io_timeout);
            // Copied by length because the data may contain zero bytes, and because a frees its
            // buffer at the end of this case while the call may go on waiting.
            w.data.assign(a.value.data.data_val, a.value.data.data_len);
            break;
        }
        case device_read: {
            Args<Device_ReadParms> a(record, call, (xdrproc_t)xdr_Device_ReadParms);
            if (!a.Ok()) return garbage();
            w.lid = a.value.lid;
            w.flags = a.value.flags;
            w.lockDeadline = After(now, a.value.lock_timeout);
            w.ioDeadline = After(now, a.value.io_timeout);
            // Caps the request at 16777216 bytes; Attempt sees only the capped size.
            w.requestSize = std::min<u_long>(a.value.requestSize, kMaxReadSize);
            w.termChar = a.value.termChar;
            break;
        }
        case device_readstb:
        case device_trigger:
        case device_clear:
        case device_remote:
        case device_local: {
            Args<Device_GenericParms> a(record, call, (xdrproc_t)xdr_Device_GenericParms);
            if (!a.Ok()) return garbage();
            w.lid = a.value.lid;
            w.flags = a.value.flags;
            w.lockDeadline = After(now, a.value.lock_timeout);
            w.ioDeadline = After(now, a.value.io_timeout);
            break;
        }
        case device_lock: {
            Args<Device_LockParms> a(record, call, (xdrproc_t)xdr_Device_LockParms);
            if (!a.Ok()) return garbage();
            w.lid = a.value.lid;
            w.flags = a.value.flags;
            w.lockDeadline = After(now, a.value.lock_timeout);
            break;
        }
        case device_unlock:
        case destroy_link: {
            Args<Device_Link> a(record, call, (xdrproc_t)xdr_Device_Link);
            if (!a.Ok()) return garbage();
            w.lid = a.value;
            break;
        }
        // For this call and the two after it, the arguments are decoded only to tell a malformed
        // call from a valid one. Nothing is kept, as Attempt answers that they are not supported.
        case device_enable_srq: {
            Args<Device_EnableSrqParms> a(record, call, (xdrproc_t)xdr_Device_EnableSrqParms);
            if (!a.Ok()) return garbage();
            break;
        }
        case device_docmd: {
            Args<Device_DocmdParms> a(record, call, (xdrproc_t)xdr_Device_DocmdParms,
                                      Vxi11Server::kDocmdLengthWord);
            if (!a.Ok()) return garbage();
            break;
        }
        case create_intr_chan: {
            Args<Device_RemoteFunc> a(record, call, (xdrproc_t)xdr_Device_RemoteFunc);
            if (!a.Ok()) return garbage();
            break;
        }
        case destroy_intr_chan:
            break;
        default:
            *reply = AcceptedReply(call.xid, kProcUnavail);
            return true;
    }
    // The first try comes right away, so a call that needs no waiting is answered in the round
    // that read it.
    c.waiting = !Attempt(c, now, reply);
    return true;
}

// Cuts the waiting call of link lid, whichever connection it came on; false
// when there is no such link.
bool Vxi11Server::Abort(long lid) {
    // A known link counts as success even when it has no call waiting.
    if (links_.find(lid) == links_.end()) return false;
    for (auto& c : connections_) {
        if (!c->waiting || c->call.lid != lid || c->call.procedure == create_link) continue;
        // Lets the connection take calls again. A failed Send below only marks it, since Serve may
        // be in the middle of walking the same list.
        c->waiting = false;
        if (!c->rpc.Send(ErrorReply(c->call.xid, c->call.procedure, VXI11_ERR_ABORT)))
            c->close = true;
    }
    return true;
}

// Foretells, without changing anything, whether Attempt would answer before any deadline. The two
// must agree: a wrong true makes the loop spin, and a wrong false leaves a ready call asleep until
// its time limit.
bool Vxi11Server::CanAnswer(const Waiting& w) const {
    if (w.procedure != create_link && links_.find(w.lid) == links_.end()) return true;
    // For create_link lid is 0, so a lock held by any link counts as another's.
    if (w.procedure == create_link || w.procedure == device_lock || LockedByOther(w.lid))
        return !LockedByOther(w.lid);
    if (w.procedure == device_read) return links_.at(w.lid)->session.OutputSize() > 0;
    return true;
}

// Returns false only before it has changed anything, which is what makes it right to run the same
// call again in later rounds. A new case must keep to that.
bool Vxi11Server::Attempt(Connection& c, Clock::time_point now, std::string* reply) {
    Waiting& w = c.call;
    const uint32_t xid = w.xid;
    switch (w.procedure) {
        // Refused before the link is looked up, so these get the same answer for an unknown link.
        case device_enable_srq:
        case device_docmd:
        case create_intr_chan:
        case destroy_intr_chan:
        case device_remote:
        case device_local:
            *reply = ErrorReply(xid, w.procedure, VXI11_ERR_NOT_SUPPORTED);
            return true;
        case create_link: {
            if (!KnownDevice(w.data)) {
                *reply = ErrorReply(xid, w.procedure, VXI11_ERR_NOT_ACCESSIBLE);
                return true;
            }
            // Only a create_link that asks for the lock waits for it; others get their link while
            // the lock is held.
            if (w.lockDevice && lockOwner_ != 0) {
                if (now < w.lockDeadline) return false;
                *reply = ErrorReply(xid, w.procedure, VXI11_ERR_LOCKED);
                return true;
            }
            // Ids count upwards and are not handed out again, so a late call for a destroyed link
            // cannot reach a newer one.
            const long lid = nextLid_++;
            links_.emplace(lid, std::make_unique<Link>(model_, log_, &c));
            if (w.lockDevice) lockOwner_ = lid;
            Create_LinkResp r{};
            r.lid = lid;
            r.abortPort = static_cast<u_short>(abortPort_);
            r.maxRecvSize = kMaxRecvSize;
            *reply = Success(xid, (xdrproc_t)xdr_Create_LinkResp, &r);
            return true;
        }
        default:
            break;
    }
    // Looked up afresh in each attempt, because a destroy_link on another connection may have
    // removed the link while this call waited.
    auto found = links_.find(w.lid);
    if (found == links_.end()) {
        *reply = ErrorReply(xid, w.procedure, VXI11_ERR_INVALID_LINK);
        return true;
    }
    InstrumentSession& session = found->second->session;
    // This and device_unlock come before the lock test, so they never wait for another link. After
    // the erase, session refers to a destroyed object and must not be used.
    if (w.procedure == destroy_link) {
        if (lockOwner_ == w.lid) lockOwner_ = 0;
        links_.erase(found);
        *reply = ErrorReply(xid, w.procedure, 0);
        return true;
    }
    if (w.procedure == device_unlock) {
        // A link that does not hold the lock gets an error and leaves the holder's lock alone.
        const bool held = lockOwner_ == w.lid;
        if (held) lockOwner_ = 0;
        *reply = ErrorReply(xid, w.procedure, held ? 0 : VXI11_ERR_NO_LOCK);
        return true;
    }
    // Everything else waits for a lock another link holds, if told to.
    if (LockedByOther(w.lid)) {
        // Without the wait flag the call fails at once, however much of its lock time is left.
        if ((w.flags & VXI11_FLAG_WAITLOCK) && now < w.lockDeadline) return false;
        *reply = ErrorReply(xid, w.procedure, VXI11_ERR_LOCKED);
        return true;
    }
    switch (w.procedure) {
        case device_lock:
            // Reached when the lock is free or already held by this link. Locking twice succeeds
            // but is not counted: one unlock releases it.
            lockOwner_ = w.lid;
            *reply = ErrorReply(xid, w.procedure, 0);
            return true;
        case device_write: {
            // What does not fit is for the client to send again; END belongs
            // to the last byte, so it counts only when all of it was taken.
            const size_t size = std::min(w.data.size(), kMaxRecvSize);
            bool ok = session.Append(w.data.data(), size, now);
            // A newline stands for END, and only if the data left a message open: "*IDN?" gets
            // one, "*IDN?\n" is already complete.
            if (ok && (w.flags & VXI11_FLAG_END) && size == w.data.size() && session.Unfinished())
                ok = session.Append("\n", 1, now);
            if (!ok) c.close = true;
            Device_WriteResp r{};
            r.size = size;
            *reply = Success(xid, (xdrproc_t)xdr_Device_WriteResp, &r);
            return true;
        }
        case device_read: {
            if (session.OutputSize() == 0) {
                if (now < w.ioDeadline) return false;
                *reply = ErrorReply(xid, w.procedure, VXI11_ERR_IO_TIMEOUT);
                return true;
            }
            const size_t available = session.ReplyBytes();
            size_t size = std::min(available, w.requestSize);
            long reason = 0;
            // The search covers only the bytes this read may return. With "1.5,2.5\n" waiting, a
            // request for 10 and a comma as the character, size goes from 8 to 4 and only CHR is
            // reported, since 4 is neither all that is available nor the size requested.
            if (w.flags & VXI11_FLAG_TERMCHRSET) {
                const void* at = std::memchr(session.OutputData(), w.termChar, size);
                if (at) {
                    size =
                        static_cast<size_t>(static_cast<const char*>(at) - session.OutputData()) +
                        1;
                    reason |= VXI11_REASON_CHR;
                }
            }
            // The reasons are bits and can combine: a complete 8-byte reply read with a request
            // for 8 sets both END and REQCNT.
            if (size == available && session.ReplyEnds()) reason |= VXI11_REASON_END;
            if (size == w.requestSize) reason |= VXI11_REASON_REQCNT;
            Device_ReadResp r{};
            r.reason = reason;
            r.data.data_len = static_cast<u_int>(size);
            // Points into the session's own buffer, so the reply must be encoded before Take
            // removes these bytes.
            r.data.data_val = const_cast<char*>(session.OutputData());
            *reply = Success(xid, (xdrproc_t)xdr_Device_ReadResp, &r);
            session.Take(size);
            return true;
        }
        case device_readstb: {
            // Brings the model up to now first, so that the status byte is not that of an earlier
            // round. It is read from the model directly and does not wait behind messages queued
            // in the session.
            model_->Advance(now);
            Device_ReadStbResp r{};
            r.stb = model_->StatusByte();
            *reply = Success(xid, (xdrproc_t)xdr_Device_ReadStbResp, &r);
            return true;
        }
        case device_trigger:
            // Runs on the model directly, not through the link's session.
            model_->Execute("*TRG", now);
            *reply = ErrorReply(xid, w.procedure, 0);
            return true;
        case device_clear:
            session.Clear();
            *reply = ErrorReply(xid, w.procedure, 0);
            return true;
        default:
            *reply = AcceptedReply(xid, kProcUnavail);
            return true;
    }
}

PollService::Clock::time_point Vxi11Server::NextDue() const {
    // Stays at the maximum when nothing is pending; then only socket activity calls for a round.
    Clock::time_point due = Clock::time_point::max();
    const auto idle = std::chrono::milliseconds(model_->options.idleTimeoutMs);
    for (const auto& [lid, link] : links_) {
        const InstrumentSession& s = link->session;
        if (s.Runnable()) return kAtOnce;
        if (s.Busy()) due = std::min(due, s.BusyUntil());
        if (s.Unfinished()) due = std::min(due, s.LastArrival() + idle);
    }
    for (const auto& c : connections_) {
        if (c->close) return kAtOnce;
        if (c->rpc.Unfinished()) due = std::min(due, c->rpc.LastArrival() + idle);
        if (!c->waiting) {
            // These records have already been read from the socket, so poll would not report them.
            if (c->rpc.Ready()) return kAtOnce;
            continue;
        }
        if (CanAnswer(c->call)) return kAtOnce;
        // Only a read waits for output; the other calls that can wait do so for a lock.
        due = std::min(
            due, c->call.procedure == device_read ? c->call.ioDeadline : c->call.lockDeadline);
        // A read behind a lock has two limits. With 200 ms for the lock and 1000 ms for I/O, the
        // loop must wake at 200 to answer that the link is locked out.
        if (c->call.procedure == device_read && LockedByOther(c->call.lid))
            due = std::min(due, c->call.lockDeadline);
    }
    return due;
}
