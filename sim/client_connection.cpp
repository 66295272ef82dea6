#include "client_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr const char* kClearPrefix = "&DCL";
constexpr size_t kMaxOutput = 64u << 20;  // a client that never reads is dropped
constexpr size_t kMaxQueued = 64u << 20;  // nor one that sends without end
constexpr int kChunksPerRound = 16;
}  // namespace

ClientConnection::ClientConnection(int fd, InstrumentModel* model, MessageLog* log)
    : fd_(fd), model_(model), log_(log), framer_(model->options.maxMessage) {}

ClientConnection::~ClientConnection() { ::close(fd_); }

// Framed chunk by chunk, so that a client sending without pause never makes
// the framer hold more than one message and one chunk; a few chunks a round,
// so that such a client neither piles up messages nor keeps others waiting
// (the rest is still there on the next round).
bool ClientConnection::Receive() {
    char chunk[65536];
    for (int round = 0; round < kChunksPerRound; ++round) {
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            framer_.Append(chunk, static_cast<size_t>(got));
            TakeMessages();
            if (queuedBytes_ > kMaxQueued) return false;  // floods while its replies are held
            if (static_cast<size_t>(got) < sizeof chunk) return true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // closed or reset
    }
    return true;
}

void ClientConnection::TakeMessages() {
    std::string message;
    for (;;) {
        LineFramer::Result kind = framer_.Next(&message);
        if (kind == LineFramer::Result::kNone) return;
        // A refused line that was not text still arrived as it stands; only an
        // over-long one is not kept.
        if (kind != LineFramer::Result::kTooLong && log_) log_->Write(message);
        if (kind == LineFramer::Result::kMessage && message.compare(0, 4, kClearPrefix) == 0) {
            DeviceClear(message);
        } else {
            queuedBytes_ += message.size() + 1;
            queued_.push_back(Incoming{kind, message});
        }
    }
}

void ClientConnection::DeviceClear(const std::string& line) {
    queued_.clear();
    queuedBytes_ = 0;
    busy_ = holding_ = false;
    heldReply_.clear();
    output_ += line + "\n";
}

bool ClientConnection::Process(Clock::time_point now) {
    for (;;) {
        if (busy_) {
            if (now < busyUntil_) return true;
            busy_ = false;
            if (holding_) output_ += heldReply_;
            holding_ = false;
            heldReply_.clear();
        }
        if (queued_.empty()) return true;
        Incoming next = std::move(queued_.front());
        queued_.pop_front();
        queuedBytes_ -= next.text.size() + 1;
        MessageResult result;
        if (next.kind == LineFramer::Result::kMessage) {
            result = model_->Execute(next.text, now);
        } else {
            model_->RejectMessage(next.kind == LineFramer::Result::kTooLong ? -223 : -101);
            // a rejected query still gets its (empty) answer, so the client need not wait
            result.hasResponse = next.text.find('?') != std::string::npos;
        }
        if (result.drop) return false;
        int waitMs = result.busyMs + (result.hasResponse ? model_->replyDelayMs : 0);
        std::string reply = result.hasResponse && !model_->silent ? result.response + "\n" : "";
        if (waitMs > 0) {
            busy_ = true;
            busyUntil_ = now + std::chrono::milliseconds(waitMs);
            holding_ = !reply.empty();
            heldReply_ = reply;
        } else {
            output_ += reply;
        }
        if (output_.size() > kMaxOutput) return false;
    }
}

bool ClientConnection::Flush() {
    while (!output_.empty()) {
        ssize_t sent = ::send(fd_, output_.data(), output_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            output_.erase(0, static_cast<size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
    return true;
}
