#include "client_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {
constexpr const char* kClearPrefix = "&DCL";
constexpr int kChunksPerRound = 16;
}  // namespace

ClientConnection::ClientConnection(int fd, InstrumentModel* model, MessageLog* log)
    : fd_(fd),
      model_(model),
      log_(log),
      framer_(model->options.maxMessage),
      faults_(&model->faultBoard),
      lastArrival_(Clock::now()) {}

ClientConnection::~ClientConnection() { ::close(fd_); }

// Framed chunk by chunk, so that a client sending without pause never makes
// the framer hold more than one message and one chunk; a few chunks a round,
// so that such a client neither piles up messages nor keeps others waiting
// (the rest is still there on the next round).
bool ClientConnection::Receive(Clock::time_point now) {
    char chunk[65536];
    for (int round = 0; round < kChunksPerRound && WantsInput(); ++round) {
        ssize_t got = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            lastArrival_ = now;
            framer_.Append(chunk, static_cast<size_t>(got));
            if (!TakeMessages()) return false;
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

bool ClientConnection::TakeMessages() {
    std::string message;
    for (;;) {
        LineFramer::Result kind = framer_.Next(&message);
        if (kind == LineFramer::Result::kNone) return true;
        // A refused line that was not text still arrived as it stands; only an
        // over-long one is not kept.
        if (kind != LineFramer::Result::kTooLong && log_) log_->Write(message);
        if (kind == LineFramer::Result::kMessage && message.compare(0, 4, kClearPrefix) == 0) {
            if (!DeviceClear(message)) return false;
            continue;
        }
        // A refused query still gets its (empty) answer, so the client need
        // not wait; an over-long message is gone, message still holds the one
        // before.
        bool query = kind == LineFramer::Result::kTooLong ? framer_.RefusedQuery()
                                                          : message.find('?') != std::string::npos;
        if (kind == LineFramer::Result::kTooLong) message.clear();
        queuedBytes_ += message.size() + 1;
        queued_.push_back(Incoming{kind, message, query});
    }
}

// The echo goes on a line of its own: an unfinished reply line out already
// (an endless one) is ended first, so the client can find the echo.
bool ClientConnection::DeviceClear(const std::string& line) {
    queued_.clear();
    queuedBytes_ = 0;
    busy_ = holding_ = endless_ = false;
    heldReply_.clear();
    return Emit((lineOpen_ ? "\n" : "") + line + "\n");
}

bool ClientConnection::Emit(const std::string& bytes) {
    if (!bytes.empty()) lineOpen_ = bytes.back() != '\n';
    output_ += bytes;
    return output_.size() - sent_ <= kMaxOutput;
}

bool ClientConnection::ApplyFault(ReplyFault fault, std::string* reply, Clock::time_point now) {
    switch (fault) {
        case ReplyFault::kDrop:
            return false;
        case ReplyFault::kGarbage:
            *reply = "\x01\xfe?@!garbage\x80\n";
            break;
        case ReplyFault::kLong:
            *reply = std::string(kLongReplyBytes, 'A') + "\n";
            break;
        case ReplyFault::kEndless:
            reply->clear();
            endless_ = true;
            nextPiece_ = now;
            break;
        case ReplyFault::kNone:
            break;
    }
    return true;
}

bool ClientConnection::Process(Clock::time_point now) {
    size_t work = 0;
    for (;;) {
        if (endless_) {
            // Nothing else runs meanwhile, as while a reply is held.
            if (now < nextPiece_) return true;
            nextPiece_ = now + kEndlessPause;
            return Emit(std::string(kEndlessChunk, '7'));
        }
        if (busy_) {
            if (now < busyUntil_) return true;
            busy_ = false;
            bool held = holding_;
            holding_ = false;
            if (held && !Emit(heldReply_)) return false;
            heldReply_.clear();
        }
        if (queued_.empty() || work >= kWorkPerRound) return true;
        Incoming next = std::move(queued_.front());
        queued_.pop_front();
        queuedBytes_ -= next.text.size() + 1;
        MessageResult result;
        if (next.kind == LineFramer::Result::kMessage) {
            result = model_->Execute(next.text, now, &faults_);
        } else {
            model_->RejectMessage(next.kind == LineFramer::Result::kTooLong ? -223 : -101);
            result.hasResponse = next.query;
        }
        if (result.drop) return false;
        work += std::max(kMinWork, next.text.size() + 1 + result.response.size());
        const FaultBoard& board = model_->faultBoard;
        int waitMs =
            result.busyMs +
            (result.hasResponse ? model_->options.replyDelayMs + board.DelayMs(faults_) : 0);
        const bool silent = model_->options.silent || board.Silent(faults_);
        std::string reply = result.hasResponse && !silent ? result.response + "\n" : "";
        if (!reply.empty() && !ApplyFault(model_->faultBoard.TakeFault(faults_), &reply, now))
            return false;
        if (endless_) return true;
        if (waitMs > 0) {
            busy_ = true;
            busyUntil_ = now + std::chrono::milliseconds(waitMs);
            holding_ = !reply.empty();
            heldReply_ = std::move(reply);
        } else if (!Emit(reply)) {
            return false;
        }
    }
}

// What was sent goes in one erase once it is the larger part, so a client
// reading slowly costs no copy of its whole output per send.
bool ClientConnection::Flush() {
    while (sent_ < output_.size()) {
        ssize_t sent = ::send(fd_, output_.data() + sent_, output_.size() - sent_,
                              MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            sent_ += static_cast<size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        return false;
    }
    if (sent_ == output_.size()) {
        output_.clear();
        sent_ = 0;
    } else if (sent_ > output_.size() / 2) {
        output_.erase(0, sent_);
        sent_ = 0;
    }
    return true;
}
