#include "driver_session.h"

#include <algorithm>
#include <cstring>

#include "driver_status.h"
#include "reply_parsing.h"

namespace {

constexpr size_t kMaxKeptReply = 1 << 20;  // longer replies are read but not kept
constexpr size_t kMaxDrainedBlock = 64u << 20;
constexpr int32_t kErrorAvailableBit = 4;  // of the status byte

bool EndsMessage(ViStatus status) { return status == VI_SUCCESS || status == VI_SUCCESS_TERM_CHAR; }

}  // namespace

DriverSession::DriverSession(const VisaBinding* visa, ViSession manager, ViSession session,
                             bool socket)
    : visa_(visa), manager_(manager), session_(session), socket_(socket) {
    if (socket) {  // raw sockets carry no END: a reply ends at its newline
        visa_->setAttribute(session_, VI_ATTR_TERMCHAR, '\n');
        visa_->setAttribute(session_, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    }
}

int32_t DriverSession::Send(const std::string& text) {
    thread_local std::string message;
    message.assign(text);
    message.push_back('\n');
    ViUInt32 written = 0;
    return visa_->write(session_, reinterpret_cast<const ViByte*>(message.data()),
                        static_cast<ViUInt32>(message.size()), &written);
}

// A read that timed out may be answered late; the device clear makes sure
// that late answer is not taken for the reply to the next query.
int32_t DriverSession::AfterReadFailure(int32_t status) {
    if (status == VI_ERROR_TMO) visa_->clear(session_);
    return status;
}

int32_t DriverSession::ReadMessage(std::string* reply) {
    reply->clear();
    SetBinaryReads(false);
    char chunk[4096];
    for (;;) {
        ViUInt32 got = 0;
        ViStatus status =
            visa_->read(session_, reinterpret_cast<ViByte*>(chunk), sizeof chunk, &got);
        if (status < 0) return AfterReadFailure(status);
        size_t keep = std::min<size_t>(got, kMaxKeptReply - std::min(kMaxKeptReply, reply->size()));
        reply->append(chunk, keep);
        if (EndsMessage(status)) break;
    }
    while (!reply->empty() && (reply->back() == '\n' || reply->back() == '\r')) reply->pop_back();
    return VI_SUCCESS;
}

int32_t DriverSession::ReadExact(char* buffer, size_t count) {
    size_t done = 0;
    while (done < count) {
        ViUInt32 got = 0;
        ViStatus status = visa_->read(session_, reinterpret_cast<ViByte*>(buffer + done),
                                      static_cast<ViUInt32>(count - done), &got);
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

int32_t DriverSession::DrainMessage() {
    SetBinaryReads(false);
    std::string rest;
    int32_t status = ReadMessage(&rest);
    return status < 0 ? status : driver_status::kBadBlock;
}

// "#<width><length><bytes>\n". The first two bytes are read one at a time,
// which can never read past the end of a reply that is no block, so the
// read mode stays binary from one block to the next.
int32_t DriverSession::ReadBlock(size_t maxBytes, std::string* payload) {
    payload->clear();
    char head[2] = {};
    int32_t status = ReadExact(&head[0], 1);
    if (status < 0) return status;
    if (head[0] == '\n') return driver_status::kBadBlock;  // an empty reply
    if (head[0] != '#') return DrainMessage();
    if ((status = ReadExact(&head[1], 1)) < 0) return status;
    if (head[1] == '\n') return driver_status::kBadBlock;
    if (head[1] < '1' || head[1] > '9') return DrainMessage();
    SetBinaryReads(true);
    char digits[9] = {};
    size_t width = static_cast<size_t>(head[1] - '0');
    if ((status = ReadExact(digits, width)) < 0) return status;
    size_t length = 0;
    for (size_t i = 0; i < width; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return DrainMessage();
        length = length * 10 + static_cast<size_t>(digits[i] - '0');
    }
    if (length > kMaxDrainedBlock) return DrainMessage();
    payload->resize(length + 1);  // the bytes and the newline after them
    if ((status = ReadExact(&(*payload)[0], length + 1)) < 0) return status;
    if (payload->back() != '\n') return DrainMessage();
    payload->pop_back();
    if (length > maxBytes) {
        payload->clear();
        return driver_status::kBadBlock;
    }
    return VI_SUCCESS;
}

int32_t DriverSession::CheckErrorQueue() {
    if (!errorDetection_) return VI_SUCCESS;
    std::string reply;
    int32_t status = Send("*STB?");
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
    int32_t status = Send(text);
    if (status >= 0) status = ReadMessage(reply);
    return status < 0 ? status : CheckErrorQueue();
}

int32_t DriverSession::QueryUnchecked(const std::string& text, std::string* reply) {
    int32_t status = Send(text);
    return status < 0 ? status : ReadMessage(reply);
}

int32_t DriverSession::QueryBlock(const std::string& text, size_t maxBytes, std::string* payload) {
    int32_t status = Send(text);
    if (status >= 0) status = ReadBlock(maxBytes, payload);
    if (status == driver_status::kBadBlock) {
        int32_t queue = CheckErrorQueue();  // a refused query explains itself better
        return queue < 0 ? queue : status;
    }
    return status < 0 ? status : CheckErrorQueue();
}

int32_t DriverSession::SetTimeout(int32_t milliseconds) {
    if (milliseconds < 0) return driver_status::kBadParameter;
    return visa_->setAttribute(session_, VI_ATTR_TMO_VALUE, static_cast<ViAttrState>(milliseconds));
}

int32_t DriverSession::Clear() { return visa_->clear(session_); }
