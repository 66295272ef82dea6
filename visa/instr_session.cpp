/*
 * Carries the reads, writes, clears and status polls of one instrument over one link, taking the
 * locks that link relies on and refusing transfers once the session is closed. Writes, clears and
 * status polls first remake a dropped link; a read does not. Attributes sit in atomics, which Io()
 * copies for each transfer, so another thread can change them while one waits. Close and Clear
 * cancel before they lock, then take the read lock ahead of the write lock.
 */
#include "instr_session.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kConnectTimeoutMs = 5000;
// A device clear waits as long as the session's time-out, within these bounds.
constexpr int kMinClearTimeoutMs = 500;
constexpr int kMaxClearTimeoutMs = 5000;

}  // namespace

// row_ is declared before link_ and so is initialised first; MakeInstrLink must be given the
// member, as the parameter has been moved from by then.
InstrSession::InstrSession(ResourceRow row) : row_(std::move(row)), link_(MakeInstrLink(row_)) {}

InstrSession::~InstrSession() { Close(); }

// Takes no locks, so it belongs before the session is shared between threads.
ViStatus InstrSession::Open() { return link_->Open(kConnectTimeoutMs); }

void InstrSession::Close() {
    // Only the first caller gets past this. The flag is set before the locks are taken, so a call
    // still queued for one finds closed_ true when its turn comes and leaves the link alone.
    if (closed_.exchange(true)) return;
    link_->Cancel();  // a read waiting in another thread lets go
    std::lock_guard<std::mutex> read(readMutex_);
    std::lock_guard<std::mutex> write(writeMutex_);
    link_->Close();
}

ViStatus InstrSession::ReopenLocked() {
    // Looked at again under the locks: another thread may have reconnected in the meantime, and a
    // second Open would throw away that fresh connection.
    if (!link_->Dropped()) return VI_SUCCESS;
    const int t = TimeoutMs();
    // A reconnect follows the session's time-out between 1 and 5000 ms: 0 becomes 1, 2000 stays,
    // and 60000 or infinite becomes 5000.
    const int connectMs = t < 0 ? kConnectTimeoutMs : std::clamp(t, 1, kConnectTimeoutMs);
    if (link_->Open(connectMs) != VI_SUCCESS) {
        link_->Close();
        // Whatever reason the link gave, the caller hears that an established session lost its
        // connection.
        return VI_ERROR_CONN_LOST;
    }
    return VI_SUCCESS;
}

// Under both locks, in Close's order: no read or write uses the old link
// meanwhile. A read on a dropped link returns at once.
ViStatus InstrSession::ReopenIfDropped() {
    // The look without locks keeps the usual path off the read lock; otherwise each write would
    // wait behind a read pending in another thread.
    if (!link_->Dropped()) return VI_SUCCESS;
    std::lock_guard<std::mutex> read(readMutex_);
    std::lock_guard<std::mutex> write(writeMutex_);
    // Close may have finished during the wait for the locks, and reconnecting now would leave a
    // closed session with an open connection.
    if (closed_) return VI_ERROR_INV_OBJECT;
    return ReopenLocked();
}

int InstrSession::TimeoutMs() const {
    ViUInt32 t = timeoutMs_;
    // Capped because a larger value would turn negative as an int and mean forever: 3000000000
    // gives 2147483647.
    return t == VI_TMO_INFINITE ? -1 : static_cast<int>(std::min<ViUInt32>(t, 0x7FFFFFFF));
}

int InstrSession::ClearTimeoutMs() const {
    int t = TimeoutMs();
    // Even an immediate or infinite time-out gives a clear a bounded wait: 0 becomes 500 ms, 2000
    // stays, infinite becomes 5000.
    return t < 0 ? kMaxClearTimeoutMs : std::clamp(t, kMinClearTimeoutMs, kMaxClearTimeoutMs);
}

LinkIo InstrSession::Io() const {
    // Each attribute is loaded on its own, so a transfer that starts between two SetAttribute
    // calls sees the first change without the second. Later changes don't touch this copy.
    LinkIo io;
    io.timeoutMs = TimeoutMs();
    io.termChar = termChar_;
    io.termCharEnabled = termCharEnabled_;
    io.sendEnd = sendEnd_;
    io.suppressEnd = suppressEnd_;
    return io;
}

ViStatus InstrSession::GetAttribute(ViAttr attribute, void* value) {
    if (!value) return VI_ERROR_USER_BUF;
    // An empty row field is reported as unsupported and value stays untouched. memcpy is used
    // because a void pointer promises neither type nor alignment.
    auto put16 = [value](const auto& field) {
        if (!field) return VI_ERROR_NSUP_ATTR;
        std::memcpy(value, &*field, sizeof *field);
        return VI_SUCCESS;
    };
    switch (attribute) {
        case VI_ATTR_INTF_TYPE:
            return put16(row_.interfaceType);
        case VI_ATTR_MANF_ID:
            return put16(row_.manufacturerId);
        case VI_ATTR_MODEL_CODE:
            return put16(row_.modelCode);
        case VI_ATTR_SLOT:
            return put16(row_.slot);
        case VI_ATTR_TMO_VALUE: {
            ViUInt32 t = timeoutMs_;
            std::memcpy(value, &t, sizeof t);
            return VI_SUCCESS;
        }
        case VI_ATTR_TERMCHAR: {
            unsigned char c = termChar_;
            std::memcpy(value, &c, sizeof c);
            return VI_SUCCESS;
        }
        case VI_ATTR_TERMCHAR_EN:
        case VI_ATTR_SEND_END_EN:
        case VI_ATTR_SUPPRESS_END_EN:
        case VI_ATTR_TCPIP_NODELAY: {
            // The flag is widened to 16 bits before the copy, the size VISA programs expect of a
            // boolean. The final 1 answers VI_ATTR_TCPIP_NODELAY.
            ViUInt16 on = attribute == VI_ATTR_TERMCHAR_EN       ? termCharEnabled_.load()
                          : attribute == VI_ATTR_SEND_END_EN     ? sendEnd_.load()
                          : attribute == VI_ATTR_SUPPRESS_END_EN ? suppressEnd_.load()
                                                                 : 1;
            std::memcpy(value, &on, sizeof on);
            return VI_SUCCESS;
        }
        default:
            return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus InstrSession::SetAttribute(ViAttr attribute, ViAttrState value) {
    switch (attribute) {
        case VI_ATTR_TMO_VALUE:
            // Checked at full width before narrowing: 0x100000000 would otherwise be cut to 0, an
            // immediate time-out.
            if (value > 0xFFFFFFFFull) return VI_ERROR_NSUP_ATTR_STATE;
            timeoutMs_ = static_cast<ViUInt32>(value);
            return VI_SUCCESS;
        case VI_ATTR_TERMCHAR:
            if (value > 0xFF) return VI_ERROR_NSUP_ATTR_STATE;
            termChar_ = static_cast<unsigned char>(value);
            return VI_SUCCESS;
        case VI_ATTR_TERMCHAR_EN:
        case VI_ATTR_SEND_END_EN:
        case VI_ATTR_SUPPRESS_END_EN:
        case VI_ATTR_TCPIP_NODELAY:
            if (value > 1) return VI_ERROR_NSUP_ATTR_STATE;
            if (attribute == VI_ATTR_TERMCHAR_EN) termCharEnabled_ = value != 0;
            if (attribute == VI_ATTR_SUPPRESS_END_EN) suppressEnd_ = value != 0;
            if (attribute == VI_ATTR_SEND_END_EN) sendEnd_ = value != 0;
            return VI_SUCCESS;  // every link runs with TCP_NODELAY
        case VI_ATTR_INTF_TYPE:
        case VI_ATTR_MANF_ID:
        case VI_ATTR_MODEL_CODE:
        case VI_ATTR_SLOT:
            return VI_ERROR_ATTR_READONLY;
        default:
            return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus InstrSession::Write(const ViByte* buffer, ViUInt32 count, ViUInt32* written) {
    if (written) *written = 0;
    if (!buffer && count > 0) return VI_ERROR_USER_BUF;
    // Has to come before writeMutex_ is taken: the call locks both mutexes itself, and a
    // std::mutex can't be locked twice by one thread.
    if (ViStatus reopened = ReopenIfDropped(); reopened != VI_SUCCESS) return reopened;
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    ViStatus status = link_->Write(buffer, count, Io());
    // The link gives no partial count, so a failed write reports 0 even if some bytes went out.
    if (status == VI_SUCCESS && written) *written = count;
    return status;
}

ViStatus InstrSession::Read(ViByte* buffer, ViUInt32 count, ViUInt32* read) {
    if (read) *read = 0;
    if (!buffer) return VI_ERROR_USER_BUF;
    // Only the read lock is held, so another thread can write while this one waits for a reply.
    std::lock_guard<std::mutex> lock(readMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    ViUInt32 got = 0;
    ViStatus status = link_->Read(buffer, count, Io(), &got);
    // Copied whatever the status: if 3 of 10 bytes arrive before the time-out, the caller gets
    // VI_ERROR_TMO and a count of 3.
    if (read) *read = got;
    return status;
}

// The cancel comes first, without the session's locks, so the clear never
// waits behind a read that may last the session's whole time-out: the read
// gives up at once, and the clear runs once it has let go.
ViStatus InstrSession::Clear() {
    // Lets one clear run at a time, so that a second one's Cancel can't break into the first one's
    // exchange with the instrument.
    std::lock_guard<std::mutex> one(clearMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    link_->Cancel();
    std::lock_guard<std::mutex> read(readMutex_);
    std::lock_guard<std::mutex> write(writeMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    // A clear writes to the instrument too: a dropped link is made again.
    if (ViStatus reopened = ReopenLocked(); reopened != VI_SUCCESS) return reopened;
    // Also lifts the cancel made above; until then the link answers reads and writes with
    // VI_ERROR_ABORT.
    return link_->Clear(ClearTimeoutMs());
}

ViStatus InstrSession::ReadStatusByte(ViUInt16* statusByte) {
    if (!statusByte) return VI_ERROR_USER_BUF;
    if (ViStatus reopened = ReopenIfDropped(); reopened != VI_SUCCESS) return reopened;
    // A poll may be a query and its reply on the ordinary stream, as in LineLink, so both locks
    // keep another thread's read from taking that reply. Unlike a clear, it waits for a pending
    // read to finish.
    std::lock_guard<std::mutex> read(readMutex_);
    std::lock_guard<std::mutex> write(writeMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    return link_->ReadStatusByte(statusByte, TimeoutMs());
}
