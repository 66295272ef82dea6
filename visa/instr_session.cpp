#include "instr_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kConnectTimeoutMs = 5000;
// A device clear waits as long as the session's time-out, within these bounds.
constexpr int kMinClearTimeoutMs = 500;
constexpr int kMaxClearTimeoutMs = 5000;
// The line a table resource's instrument takes as a device clear; it answers
// with the same line once its input and output are clear.
constexpr const char* kClearLine = "&DCL";

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline, bool forever) {
    if (forever) return -1;
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

InstrSession::InstrSession(ResourceRow row, bool socket) : row_(std::move(row)), socket_(socket) {}

InstrSession::~InstrSession() { Close(); }

ViStatus InstrSession::Open() { return link_.Connect(row_.host, row_.port, kConnectTimeoutMs); }

void InstrSession::Close() {
    if (closed_.exchange(true)) return;
    clearing_ = true;
    link_.Cancel();
    link_.Shutdown();  // wakes a read blocked in another thread
    std::lock_guard<std::mutex> read(readMutex_);
    std::lock_guard<std::mutex> write(writeMutex_);
    link_.Close();
}

ViStatus InstrSession::Noted(ViStatus status) {
    if (status == VI_ERROR_CONN_LOST) dropped_ = true;
    return status;
}

// Under both locks, in Close's order: no read or write uses the old link
// meanwhile. A read blocked on it has returned, as the peer closed it.
ViStatus InstrSession::ReopenIfDropped() {
    if (!dropped_) return VI_SUCCESS;
    std::lock_guard<std::mutex> read(readMutex_);
    std::lock_guard<std::mutex> write(writeMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    if (!dropped_) return VI_SUCCESS;  // another thread made it again
    // Whatever came on the old link, a clear's awaited echo included, went
    // with it: a reply lost with the link is never taken for a new one.
    input_.clear();
    inputPos_ = 0;
    echo_.line.clear();
    const int t = TimeoutMs();
    const int connectMs = t < 0 ? kConnectTimeoutMs : std::clamp(t, 1, kConnectTimeoutMs);
    if (link_.Connect(row_.host, row_.port, connectMs) != VI_SUCCESS) {
        link_.Close();
        return VI_ERROR_CONN_LOST;
    }
    dropped_ = false;
    return VI_SUCCESS;
}

int InstrSession::TimeoutMs() const {
    ViUInt32 t = timeoutMs_;
    return t == VI_TMO_INFINITE ? -1 : static_cast<int>(std::min<ViUInt32>(t, 0x7FFFFFFF));
}

int InstrSession::ClearTimeoutMs() const {
    int t = TimeoutMs();
    return t < 0 ? kMaxClearTimeoutMs : std::clamp(t, kMinClearTimeoutMs, kMaxClearTimeoutMs);
}

void InstrSession::EchoWatch::Await(std::string echo) {
    line = std::move(echo);
    matched = 0;
    differs = false;
}

size_t InstrSession::EchoWatch::Scan(const char* data, size_t size, bool* found) {
    *found = false;
    for (size_t i = 0; i < size; ++i) {
        char c = data[i];
        if (c == '\n') {
            if (!differs && matched == line.size()) {
                *found = true;
                return i + 1;
            }
            matched = 0;
            differs = false;
        } else if (!differs && matched < line.size() && c == line[matched]) {
            ++matched;
        } else {
            differs = true;
        }
    }
    return size;
}

bool InstrSession::SkipToEcho() {
    if (echo_.line.empty()) return true;
    bool found = false;
    inputPos_ += echo_.Scan(input_.data() + inputPos_, input_.size() - inputPos_, &found);
    if (inputPos_ == input_.size()) {
        input_.clear();
        inputPos_ = 0;
    }
    if (found) echo_.line.clear();
    return found;
}

ViStatus InstrSession::GetAttribute(ViAttr attribute, void* value) {
    if (!value) return VI_ERROR_USER_BUF;
    auto put16 = [value](const auto& field) {
        if (!field) return VI_ERROR_NSUP_ATTR;
        std::memcpy(value, &*field, sizeof *field);
        return VI_SUCCESS;
    };
    switch (attribute) {
        case VI_ATTR_INTF_TYPE:
            if (socket_) {
                ViUInt16 type = VI_INTF_TCPIP;
                std::memcpy(value, &type, sizeof type);
                return VI_SUCCESS;
            }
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
            return VI_SUCCESS;  // the link always runs with TCP_NODELAY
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
    if (ViStatus reopened = ReopenIfDropped(); reopened != VI_SUCCESS) return reopened;
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    ViStatus status;
    if (!socket_ && sendEnd_ && count > 0 && buffer[count - 1] != '\n') {
        // END goes with the last byte, as on GPIB or VXI; on this link a
        // newline marks it. It travels in the same send as the message.
        thread_local std::string message;
        message.assign(reinterpret_cast<const char*>(buffer), count);
        message.push_back('\n');
        status = link_.Send(message.data(), message.size(), TimeoutMs());
    } else {
        status = link_.Send(buffer, count, TimeoutMs());
    }
    if (status == VI_SUCCESS && written) *written = count;
    return Noted(status == VI_ERROR_ABORT ? VI_ERROR_TMO : status);
}

ViStatus InstrSession::Read(ViByte* buffer, ViUInt32 count, ViUInt32* read) {
    if (read) *read = 0;
    if (!buffer) return VI_ERROR_USER_BUF;
    std::lock_guard<std::mutex> lock(readMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    const bool forever = TimeoutMs() < 0;
    Clock::time_point deadline;  // set when the first wait begins
    const bool stopAtTerm = socket_ ? termCharEnabled_.load() : !suppressEnd_.load();
    const char term = socket_ ? static_cast<char>(termChar_.load()) : '\n';
    ViUInt32 done = 0;
    bool firstWait = true;
    for (;;) {
        if (clearing_) {
            if (read) *read = done;
            return VI_ERROR_ABORT;
        }
        SkipToEcho();  // a clear that gave up is completed here, once its echo comes
        size_t available = input_.size() - inputPos_;
        size_t want = std::min<size_t>(available, count - done);
        const char* from = input_.data() + inputPos_;
        const void* hit = stopAtTerm ? std::memchr(from, term, want) : nullptr;
        size_t take = hit ? static_cast<const char*>(hit) - from + 1 : want;
        std::memcpy(buffer + done, from, take);
        done += static_cast<ViUInt32>(take);
        inputPos_ += take;
        if (inputPos_ == input_.size()) {
            input_.clear();
            inputPos_ = 0;
        }
        if (hit) {
            if (read) *read = done;
            return socket_ ? VI_SUCCESS_TERM_CHAR : VI_SUCCESS;
        }
        if (done == count) {
            if (read) *read = done;
            return VI_SUCCESS_MAX_CNT;
        }
        if (inputPos_ > 0) {
            input_.erase(0, inputPos_);
            inputPos_ = 0;
        }
        // The time-out bounds the whole read, also while bytes keep coming
        // that are thrown away on the way to a clear's echo.
        if (!firstWait && !forever && Clock::now() >= deadline) {
            if (read) *read = done;
            return VI_ERROR_TMO;
        }
        // Table resources wait in a plain blocking receive (one system call);
        // a device clear ends that wait through the instrument's echo.
        if (firstWait && !forever) deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs());
        int wait = firstWait ? TimeoutMs() : RemainingMs(deadline, forever);
        firstWait = false;
        ViStatus status =
            socket_ ? link_.Receive(input_, wait) : link_.ReceiveBlocking(input_, wait);
        if (status != VI_SUCCESS) {
            if (read) *read = done;
            return Noted(status);
        }
    }
}

ViStatus InstrSession::Clear() {
    std::lock_guard<std::mutex> one(clearMutex_);
    if (closed_) return VI_ERROR_INV_OBJECT;
    // A clear writes to the instrument too: a dropped link is made again.
    if (ViStatus reopened = ReopenIfDropped(); reopened != VI_SUCCESS) return reopened;
    clearing_ = true;
    link_.Cancel();  // a read waiting in another thread gives up now
    return Noted(socket_ ? ClearSocket() : ClearDevice());
}

// A socket has no device clear: what has arrived is thrown away, as it
// comes, for as long as it keeps coming within the clear's time.
ViStatus InstrSession::ClearSocket() {
    std::lock_guard<std::mutex> lock(readMutex_);
    link_.ResetCancel();
    clearing_ = false;
    input_.clear();
    inputPos_ = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ClearTimeoutMs());
    for (;;) {
        ViStatus status = link_.Receive(input_, 0);
        input_.clear();
        if (status == VI_ERROR_TMO) return VI_SUCCESS;  // nothing more has arrived
        if (status != VI_SUCCESS) return VI_ERROR_CONN_LOST;
        if (Clock::now() >= deadline) return VI_ERROR_TMO;
    }
}

// Sends the clear line with a number of its own and discards everything up to
// the instrument's echo of it, so no reply from before the clear survives. The
// echo also wakes a read blocked in another thread, which then gives up. A
// clear that runs out of time stays awaited: later reads discard up to its
// echo, so a stalled instrument's late replies never pass for new ones.
ViStatus InstrSession::ClearDevice() {
    std::string line = std::string(kClearLine) + " " + std::to_string(++clearCount_);
    std::string message = line + "\n";
    const int clearMs = ClearTimeoutMs();
    const auto deadline = Clock::now() + std::chrono::milliseconds(clearMs);
    ViStatus status;
    {
        std::lock_guard<std::mutex> write(writeMutex_);
        status = link_.Send(message.data(), message.size(), clearMs);
    }
    std::lock_guard<std::mutex> lock(readMutex_);
    link_.ResetCancel();
    clearing_ = false;
    if (status != VI_SUCCESS) {
        input_.clear();
        inputPos_ = 0;
        return status == VI_ERROR_ABORT ? VI_ERROR_TMO : status;
    }
    echo_.Await(line);
    for (;;) {
        if (SkipToEcho()) return VI_SUCCESS;
        int left = RemainingMs(deadline, false);
        if (left == 0) return VI_ERROR_TMO;
        status = link_.Receive(input_, left);
        if (status != VI_SUCCESS) {
            input_.clear();
            inputPos_ = 0;
            return status;
        }
    }
}
