#include "line_link.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "deadline.h"

namespace {

// The line a table resource's instrument takes as a device clear; it answers
// with the same line once its input and output are clear.
constexpr const char* kClearLine = "&DCL";

using Clock = std::chrono::steady_clock;

}  // namespace

LineLink::LineLink(std::string host, std::string port, bool socket)
    : host_(std::move(host)), port_(std::move(port)), socket_(socket) {}

// Whatever came on an old link, a clear's awaited echo included, went with
// it: a reply lost with the link is never taken for a new one.
ViStatus LineLink::Open(int timeoutMs) {
    DropInput();
    echo_.line.clear();
    ViStatus status = tcp_.Connect(host_, port_, timeoutMs);
    if (status != VI_SUCCESS) tcp_.Close();
    return status;
}

void LineLink::Close() { tcp_.Close(); }

void LineLink::Cancel() { tcp_.Cancel(); }

void LineLink::DropInput() {
    input_.clear();
    inputPos_ = 0;
}

void LineLink::EchoWatch::Await(std::string echo) {
    line = std::move(echo);
    matched = 0;
    differs = false;
}

size_t LineLink::EchoWatch::Scan(const char* data, size_t size, bool* found) {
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

bool LineLink::SkipToEcho() {
    if (echo_.line.empty()) return true;
    bool found = false;
    inputPos_ += echo_.Scan(input_.data() + inputPos_, input_.size() - inputPos_, &found);
    if (inputPos_ == input_.size()) DropInput();
    if (found) echo_.line.clear();
    return found;
}

ViStatus LineLink::Write(const ViByte* data, ViUInt32 count, const LinkIo& io) {
    ViStatus status;
    if (!socket_ && io.sendEnd && count > 0 && data[count - 1] != '\n') {
        // END goes with the last byte, as on GPIB or VXI; on this link a
        // newline marks it. It travels in the same send as the message.
        thread_local std::string message;
        message.assign(reinterpret_cast<const char*>(data), count);
        message.push_back('\n');
        status = tcp_.Send(message.data(), message.size(), io.timeoutMs);
    } else {
        status = tcp_.Send(data, count, io.timeoutMs);
    }
    return status == VI_ERROR_ABORT ? VI_ERROR_TMO : status;
}

ViStatus LineLink::Read(ViByte* buffer, ViUInt32 count, const LinkIo& io, ViUInt32* got) {
    const bool forever = io.timeoutMs < 0;
    Clock::time_point deadline;  // set when the first wait begins
    const bool stopAtTerm = socket_ ? io.termCharEnabled : !io.suppressEnd;
    const char term = socket_ ? static_cast<char>(io.termChar) : '\n';
    ViUInt32 done = 0;
    bool firstWait = true;
    for (;;) {
        SkipToEcho();  // a clear that gave up is completed here, once its echo comes
        size_t available = input_.size() - inputPos_;
        size_t want = std::min<size_t>(available, count - done);
        const char* from = input_.data() + inputPos_;
        const void* hit = stopAtTerm ? std::memchr(from, term, want) : nullptr;
        size_t take = hit ? static_cast<const char*>(hit) - from + 1 : want;
        std::memcpy(buffer + done, from, take);
        done += static_cast<ViUInt32>(take);
        *got = done;
        inputPos_ += take;
        if (inputPos_ == input_.size()) DropInput();
        if (hit) return socket_ ? VI_SUCCESS_TERM_CHAR : VI_SUCCESS;
        if (done == count) return VI_SUCCESS_MAX_CNT;
        if (inputPos_ > 0) {
            input_.erase(0, inputPos_);
            inputPos_ = 0;
        }
        // The time-out bounds the whole read, also while bytes keep coming
        // that are thrown away on the way to a clear's echo.
        if (!firstWait && !forever && Clock::now() >= deadline) return VI_ERROR_TMO;
        if (firstWait && !forever)
            deadline = Clock::now() + std::chrono::milliseconds(io.timeoutMs);
        int wait = forever ? -1 : firstWait ? io.timeoutMs : RemainingMs(deadline);
        firstWait = false;
        // The wait watches the cancel too: a clear from another thread ends it.
        ViStatus status = tcp_.Receive(input_, wait);
        if (status != VI_SUCCESS) return status;
    }
}

ViStatus LineLink::Clear(int timeoutMs) {
    tcp_.ResetCancel();
    return socket_ ? ClearSocket(timeoutMs) : ClearDevice(timeoutMs);
}

// A socket has no device clear: what has arrived is thrown away, as it
// comes, for as long as it keeps coming within the clear's time.
ViStatus LineLink::ClearSocket(int timeoutMs) {
    DropInput();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ViStatus status = tcp_.Receive(input_, 0);
        input_.clear();
        if (status == VI_ERROR_TMO) return VI_SUCCESS;  // nothing more has arrived
        if (status != VI_SUCCESS) return VI_ERROR_CONN_LOST;
        if (Clock::now() >= deadline) return VI_ERROR_TMO;
    }
}

// Sends the clear line with a number of its own and discards everything up to
// the instrument's echo of it, so no reply from before the clear survives. A
// clear that runs out of time stays awaited: later reads discard up to its
// echo, so a stalled instrument's late replies never pass for new ones.
ViStatus LineLink::ClearDevice(int timeoutMs) {
    std::string line = std::string(kClearLine) + " " + std::to_string(++clearCount_);
    std::string message = line + "\n";
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    ViStatus status = tcp_.Send(message.data(), message.size(), timeoutMs);
    if (status != VI_SUCCESS) {
        DropInput();
        return status == VI_ERROR_ABORT ? VI_ERROR_TMO : status;
    }
    echo_.Await(line);
    for (;;) {
        if (SkipToEcho()) return VI_SUCCESS;
        int left = RemainingMs(deadline);
        if (left == 0) return VI_ERROR_TMO;
        status = tcp_.Receive(input_, left);
        if (status != VI_SUCCESS) {
            DropInput();
            return status;
        }
    }
}

// The line protocol has no serial poll: the status byte is the reply to
// *STB?, which the instrument answers as soon as it reads it.
ViStatus LineLink::ReadStatusByte(ViUInt16* statusByte, int timeoutMs) {
    LinkIo io;
    io.timeoutMs = timeoutMs;
    io.termCharEnabled = true;  // a socket's reply ends at its newline as well
    static const char kQuery[] = "*STB?\n";
    ViStatus status = Write(reinterpret_cast<const ViByte*>(kQuery), sizeof kQuery - 1, io);
    if (status != VI_SUCCESS) return status;
    ViByte reply[32];
    ViUInt32 got = 0;
    status = Read(reply, sizeof reply - 1, io, &got);
    if (status < 0) return status;
    reply[got] = '\0';
    char* end = nullptr;
    long value = std::strtol(reinterpret_cast<const char*>(reply), &end, 10);
    if (end == reinterpret_cast<const char*>(reply) || value < 0 || value > 255) return VI_ERROR_IO;
    *statusByte = static_cast<ViUInt16>(value);
    return VI_SUCCESS;
}
