#include "driver_session.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "call_trace.h"
#include "driver_status.h"
#include "reply_parsing.h"

namespace {

constexpr size_t kMaxKeptReply = 1 << 20;  // longer replies are read but not kept
constexpr size_t kMaxDrainedBlock = 64u << 20;
constexpr int32_t kErrorAvailableBit = 4;  // of the status byte

using Clock = std::chrono::steady_clock;

bool EndsMessage(ViStatus status) { return status == VI_SUCCESS || status == VI_SUCCESS_TERM_CHAR; }

// Where the bytes of a definite-length block at the start of reply end
// ("#<width><length>" and length bytes); false when reply starts no block.
bool BlockEnd(const std::string& reply, size_t* end) {
    if (reply.size() < 2 || reply[0] != '#' || reply[1] < '1' || reply[1] > '9') return false;
    size_t width = static_cast<size_t>(reply[1] - '0');
    if (reply.size() < 2 + width) return false;
    size_t length = 0;
    for (size_t i = 2; i < 2 + width; ++i) {
        if (reply[i] < '0' || reply[i] > '9') return false;
        length = length * 10 + static_cast<size_t>(reply[i] - '0');
    }
    *end = 2 + width + length;
    return true;
}

}  // namespace

DriverSession::DriverSession(const VisaBinding* visa, ViSession manager, ViSession session,
                             bool socket)
    : visa_(visa), manager_(manager), session_(session), socket_(socket) {
    if (socket) {  // raw sockets carry no END: a reply ends at its newline
        visa_->setAttribute(session_, VI_ATTR_TERMCHAR, '\n');
        visa_->setAttribute(session_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
    ViUInt32 timeout = 0;
    if (visa_->getAttribute(session_, VI_ATTR_TMO_VALUE, &timeout) >= 0) timeoutMs_ = timeout;
}

DriverSession::ReplyTime::ReplyTime(DriverSession* session)
    : session_(session), forever_(session->timeoutMs_ == VI_TMO_INFINITE) {
    deadline_ = Clock::now() + std::chrono::milliseconds(forever_ ? 0 : session->timeoutMs_.load());
}

DriverSession::ReplyTime::~ReplyTime() {
    if (narrowed_)
        session_->visa_->setAttribute(session_->session_, VI_ATTR_TMO_VALUE,
                                      session_->timeoutMs_.load());
}

bool DriverSession::ReplyTime::Over() const { return !forever_ && Clock::now() >= deadline_; }

int32_t DriverSession::ReplyTime::Read(char* buffer, size_t count, ViUInt32* got) {
    *got = 0;
    if (started_ && !forever_) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        if (left <= 0) return VI_ERROR_TMO;  // the reply goes on past its time
        session_->visa_->setAttribute(session_->session_, VI_ATTR_TMO_VALUE,
                                      static_cast<ViAttrState>(left));
        narrowed_ = true;
    }
    started_ = true;
    return session_->visa_->read(session_->session_, reinterpret_cast<ViByte*>(buffer),
                                 static_cast<ViUInt32>(count), got);
}

int32_t DriverSession::Send(const std::string& text) {
    thread_local std::string message;
    message.assign(text);
    message.push_back('\n');
    call_trace::Sent(text);
    ViUInt32 written = 0;
    return visa_->write(session_, reinterpret_cast<const ViByte*>(message.data()),
                        static_cast<ViUInt32>(message.size()), &written);
}

int32_t DriverSession::SendQuery(const std::string& text) {
    if (outOfStep_) {
        call_trace::Cleared();
        int32_t status = visa_->clear(session_);
        if (status < 0) return status;
        outOfStep_ = false;
    }
    int32_t status = DrainWaiting();
    if (status < 0) return status;
    status = Send(text);
    // A query whose write timed out may still reach the instrument (over
    // VXI-11 the write waits for the instrument to take it) and be answered
    // late: the next query clears first.
    if (status == VI_ERROR_TMO) outOfStep_ = true;
    return status;
}

// A reply nobody waits for (a query sent as a command, a line more than was
// asked) would pass for the answer to the next query: what has already
// arrived is read without waiting and thrown away, within the time-out.
int32_t DriverSession::DrainWaiting() {
    if (visa_->setAttribute(session_, VI_ATTR_TMO_VALUE, VI_TMO_IMMEDIATE) < 0) return VI_SUCCESS;
    ReplyTime time(this);
    char chunk[16384];
    int32_t status;
    for (;;) {
        ViUInt32 got = 0;
        status = visa_->read(session_, reinterpret_cast<ViByte*>(chunk), sizeof chunk, &got);
        // Nothing more has arrived; a lost link holds nothing that could pass
        // for a reply, and the write tells whether the instrument is back.
        if (status == VI_ERROR_TMO || status == VI_ERROR_CONN_LOST) {
            status = VI_SUCCESS;
            break;
        }
        if (status < 0) break;
        if (time.Over()) {
            status = VI_ERROR_TMO;  // it keeps coming
            break;
        }
    }
    visa_->setAttribute(session_, VI_ATTR_TMO_VALUE, timeoutMs_.load());
    return AfterReadFailure(status);
}

// A read that timed out may be answered late; the device clear makes sure
// that late answer is not taken for the reply to the next query. A clear that
// fails is tried again before the next query.
int32_t DriverSession::AfterReadFailure(int32_t status) {
    if (status != VI_ERROR_TMO) return status;
    // The clear gets the whole time-out, not what a cut read left of it.
    visa_->setAttribute(session_, VI_ATTR_TMO_VALUE, timeoutMs_.load());
    call_trace::Cleared();
    outOfStep_ = visa_->clear(session_) < 0;
    return status;
}

int32_t DriverSession::ReadText(ReplyTime* time, std::string* reply, size_t* received) {
    char chunk[4096];
    for (;;) {
        ViUInt32 got = 0;
        int32_t status = time->Read(chunk, sizeof chunk, &got);
        if (status < 0) return status;
        *received += got;
        size_t keep = std::min<size_t>(got, kMaxKeptReply - std::min(kMaxKeptReply, reply->size()));
        reply->append(chunk, keep);
        if (EndsMessage(status)) return VI_SUCCESS;
    }
}

int32_t DriverSession::ReadBytes(ReplyTime* time, size_t count, std::string* reply) {
    char chunk[16384];
    while (count > 0) {
        ViUInt32 got = 0;
        int32_t status = time->Read(chunk, std::min(count, sizeof chunk), &got);
        if (status < 0) return status;
        count -= std::min<size_t>(got, count);
        size_t keep = std::min<size_t>(got, kMaxKeptReply - std::min(kMaxKeptReply, reply->size()));
        reply->append(chunk, keep);
    }
    return VI_SUCCESS;
}

int32_t DriverSession::ReadMessage(std::string* reply) {
    ReplyTime time(this);
    return ReadMessage(&time, reply);
}

// A reply that is a block may hold newlines, and read as text it ends at the
// first of them: the rest of the block is read as bytes, then the end of the
// message as text, so nothing of it is left for the next query.
int32_t DriverSession::ReadMessage(ReplyTime* time, std::string* reply) {
    reply->clear();
    SetBinaryReads(false);
    size_t received = 0;
    int32_t status = ReadText(time, reply, &received);
    size_t blockEnd = 0;
    bool block = status >= 0 && BlockEnd(*reply, &blockEnd);
    if (block && received <= blockEnd) {
        if (received < blockEnd) {
            SetBinaryReads(true);
            status = ReadBytes(time, blockEnd - received, reply);
            SetBinaryReads(false);
        }
        if (status >= 0) status = ReadText(time, reply, &received);
    }
    if (status < 0) return AfterReadFailure(status);
    const size_t keep = block ? std::min(blockEnd, reply->size()) : 0;  // the block's own bytes
    while (reply->size() > keep && (reply->back() == '\n' || reply->back() == '\r'))
        reply->pop_back();
    call_trace::Replied(*reply);
    return VI_SUCCESS;
}

int32_t DriverSession::ReadExact(ReplyTime* time, char* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ViUInt32 got = 0;
        int32_t status = time->Read(buffer + done, count - done, &got);
        if (status < 0) return AfterReadFailure(status);
        done += got;
    }
    return VI_SUCCESS;
}

// Block data may hold newline bytes: while it is read, neither END nor the
// termination character may end a read early. The mode stays until a read
// of the other kind needs it changed.
void DriverSession::SetBinaryReads(bool on) {
    if (binaryReads_ == on) return;
    binaryReads_ = on;
    visa_->setAttribute(session_, VI_ATTR_SUPPRESS_END_EN, on ? VI_TRUE : VI_FALSE);
    visa_->setAttribute(session_, VI_ATTR_TERMCHAR_EN, on || !socket_ ? VI_FALSE : VI_TRUE);
}

int32_t DriverSession::DrainMessage(ReplyTime* time) {
    SetBinaryReads(false);
    std::string rest;
    size_t received = 0;
    int32_t status = ReadText(time, &rest, &received);
    return status < 0 ? AfterReadFailure(status) : driver_status::kBadBlock;
}

// "#<width><length><bytes>\n". The first two bytes are read one at a time,
// which can never read past the end of a reply that is no block, so the
// read mode stays binary from one block to the next.
int32_t DriverSession::ReadBlock(size_t maxBytes, std::string* payload) {
    payload->clear();
    ReplyTime time(this);
    char head[2] = {};
    int32_t status = ReadExact(&time, &head[0], 1);
    if (status < 0) return status;
    if (head[0] == '\n') return driver_status::kBadBlock;  // an empty reply
    if (head[0] != '#') return DrainMessage(&time);
    if ((status = ReadExact(&time, &head[1], 1)) < 0) return status;
    if (head[1] == '\n') return driver_status::kBadBlock;
    if (head[1] < '1' || head[1] > '9') return DrainMessage(&time);
    SetBinaryReads(true);
    char digits[9] = {};
    size_t width = static_cast<size_t>(head[1] - '0');
    if ((status = ReadExact(&time, digits, width)) < 0) return status;
    size_t length = 0;
    for (size_t i = 0; i < width; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return DrainMessage(&time);
        length = length * 10 + static_cast<size_t>(digits[i] - '0');
    }
    if (length > kMaxDrainedBlock) return DrainMessage(&time);
    payload->resize(length + 1);  // the bytes and the newline after them
    if ((status = ReadExact(&time, &(*payload)[0], length + 1)) < 0) return status;
    if (payload->back() != '\n') return DrainMessage(&time);
    payload->pop_back();
    call_trace::RepliedBlock(*payload);
    if (length > maxBytes) {
        payload->clear();
        return driver_status::kBadBlock;
    }
    return VI_SUCCESS;
}

int32_t DriverSession::CheckErrorQueue() {
    if (!errorDetection_) return VI_SUCCESS;
    std::string reply;
    int32_t status = SendQuery("*STB?");
    if (status >= 0) status = ReadMessage(&reply);
    if (status < 0) return status;
    int32_t byte = 0;
    if (!reply_parsing::ToInt32(reply, &byte)) return driver_status::kBadReply;
    return (byte & kErrorAvailableBit) ? driver_status::kInstrumentError : VI_SUCCESS;
}

int32_t DriverSession::Command(const std::string& text) {
    int32_t status = Send(text);
    return status < 0 ? status : CheckErrorQueue();
}

int32_t DriverSession::Query(const std::string& text, std::string* reply) {
    int32_t status = SendQuery(text);
    if (status >= 0) status = ReadMessage(reply);
    return status < 0 ? status : CheckErrorQueue();
}

int32_t DriverSession::QueryUnchecked(const std::string& text, std::string* reply) {
    int32_t status = SendQuery(text);
    return status < 0 ? status : ReadMessage(reply);
}

int32_t DriverSession::QueryBlock(const std::string& text, size_t maxBytes, std::string* payload) {
    int32_t status = SendQuery(text);
    if (status >= 0) status = ReadBlock(maxBytes, payload);
    if (status == driver_status::kBadBlock) {
        int32_t queue = CheckErrorQueue();  // a refused query explains itself better
        return queue < 0 ? queue : status;
    }
    return status < 0 ? status : CheckErrorQueue();
}

int32_t DriverSession::SetTimeout(int32_t milliseconds) {
    if (milliseconds < 0) return driver_status::kBadParameter;
    int32_t status =
        visa_->setAttribute(session_, VI_ATTR_TMO_VALUE, static_cast<ViAttrState>(milliseconds));
    if (status >= 0) timeoutMs_ = static_cast<ViUInt32>(milliseconds);
    return status;
}

int32_t DriverSession::Clear() {
    call_trace::Cleared();
    int32_t status = visa_->clear(session_);
    outOfStep_ = status < 0;
    return status;
}
