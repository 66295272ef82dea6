/*
 * Carries one client's bytes through framing, execution and output. Append feeds the framer and
 * queues the lines it yields, Process runs them in order on the shared model, and the replies
 * collect in an output that is read through OutputData and released with Take. Process does not
 * sleep: a reply that has to wait is kept with the time it is due, and a later call sends it. The
 * byte counters have to move together with the buffers they count.
 */
#include "instrument_session.h"

#include <algorithm>
#include <utility>

#include "taken_bytes.h"

namespace {
// TakeMessages compares exactly 4 characters with this, and LineFramer looks for the same bytes
// inside blocks, so a change here has to reach both.
constexpr const char* kClearPrefix = "&DCL";
}  // namespace

// Keeps the model pointer, so the model has to outlive the session. The log may be null.
InstrumentSession::InstrumentSession(InstrumentModel* model, MessageLog* log)
    : model_(model),
      log_(log),
      framer_(model->options.maxMessage),
      faults_(&model->faultBoard),
      lastArrival_(Clock::now()) {}

bool InstrumentSession::Append(const char* data, size_t size, Clock::time_point now) {
    lastArrival_ = now;
    framer_.Append(data, size);
    if (!TakeMessages()) return false;
    return queuedBytes_ <= kMaxQueued;  // floods while its replies are held
}

bool InstrumentSession::IdleTooLong(Clock::time_point now) const {
    return Unfinished() &&
           now - lastArrival_ >= std::chrono::milliseconds(model_->options.idleTimeoutMs);
}

bool InstrumentSession::TakeMessages() {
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
        // The 1 stands for the newline and makes empty lines count too, so a flood of them also
        // reaches kMaxQueued. Process subtracts the same sum.
        queuedBytes_ += message.size() + 1;
        queued_.push_back(Incoming{kind, std::move(message), query});
    }
}

// Leaves output and framer alone: after a device clear line, bytes already emitted still go out
// ahead of the echo.
void InstrumentSession::DropWaiting() {
    queued_.clear();
    queuedBytes_ = 0;
    busy_ = holding_ = endless_ = false;
    heldReply_.clear();
}

// The echo goes on a line of its own: an unfinished reply line out already
// (an endless one) is ended first, so the client can find the echo.
bool InstrumentSession::DeviceClear(const std::string& line) {
    DropWaiting();
    return Emit((lineOpen_ ? "\n" : "") + line + "\n");
}

void InstrumentSession::Clear() {
    DropWaiting();
    framer_.Clear();
    output_.clear();
    taken_ = 0;
    lineOpen_ = false;
    replyEnds_.clear();
    // Keeps emitted_ - takenTotal_ equal to the bytes left in the output, now none; ReplyBytes
    // relies on that.
    takenTotal_ = emitted_;
}

bool InstrumentSession::Emit(const std::string& bytes) {
    output_ += bytes;
    return Emitted(bytes.size());
}

// A reply to an empty output becomes the output as it is, without a copy.
bool InstrumentSession::Emit(std::string&& bytes) {
    // A named rvalue reference is an lvalue, so this calls the copying overload and not itself.
    if (!output_.empty()) return Emit(bytes);
    output_.swap(bytes);
    taken_ = 0;
    return Emitted(output_.size());
}

bool InstrumentSession::Emitted(size_t size) {
    if (size) lineOpen_ = output_.back() != '\n';
    emitted_ += size;
    // Records one end per call, whatever newlines lie inside. Emitting "1\n" and "22\n" from the
    // start records 2 and 5; after Take(2), ReplyBytes gives 5 - 2 = 3.
    if (size && !lineOpen_) replyEnds_.push_back(emitted_);
    return output_.size() - taken_ <= kMaxOutput;
}

void InstrumentSession::Take(size_t count) {
    count = std::min(count, OutputSize());
    taken_ += count;
    takenTotal_ += count;
    while (!replyEnds_.empty() && replyEnds_.front() <= takenTotal_) replyEnds_.pop_front();
    DropTaken(&output_, &taken_);
}

size_t InstrumentSession::ReplyBytes() const {
    return replyEnds_.empty() ? OutputSize()
                              : static_cast<size_t>(replyEnds_.front() - takenTotal_);
}

bool InstrumentSession::ApplyFault(ReplyFault fault, std::string* reply, Clock::time_point now) {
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
            // Due at once, so the next round sends the first piece; Process returns before any
            // reply delay is applied.
            nextPiece_ = now;
            break;
        case ReplyFault::kNone:
            break;
    }
    return true;
}

bool InstrumentSession::Process(Clock::time_point now) {
    size_t work = 0;
    for (;;) {
        if (endless_) {
            // Nothing else runs meanwhile, as while a reply is held.
            if (now < nextPiece_) return true;
            // Counted from now and not from the time it was due, so a late round sends one piece
            // and no backlog. The pieces hold no newline, which leaves the line open for
            // DeviceClear to end.
            nextPiece_ = now + kEndlessPause;
            return Emit(std::string(kEndlessChunk, '7'));
        }
        if (busy_) {
            if (now < busyUntil_) return true;
            busy_ = false;
            // The wait may have been for busy time alone, with no reply to send.
            bool held = holding_;
            holding_ = false;
            if (held && !Emit(heldReply_)) return false;
            heldReply_.clear();
        }
        // Checked before a message is taken, so a single large one may overrun the budget. At
        // kMinWork each, at most 65536 / 64 = 1024 messages run in a round.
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
        // Has to read the response size before the response is moved into reply below.
        work += std::max(kMinWork, next.text.size() + 1 + result.response.size());
        const FaultBoard& board = model_->faultBoard;
        // Busy time counts without a response too: 20 ms busy and 5 ms delay hold a reply for 25
        // ms, but a set command for 20 ms.
        int waitMs =
            result.busyMs +
            (result.hasResponse ? model_->options.replyDelayMs + board.DelayMs(faults_) : 0);
        const bool silent = model_->options.silent || board.Silent(faults_);
        std::string reply;
        if (result.hasResponse && !silent) {
            reply = std::move(result.response);
            reply += '\n';
        }
        // TakeFault is asked only when there is a reply to change, so set commands and silenced
        // replies do not reach it.
        if (!reply.empty() && !ApplyFault(model_->faultBoard.TakeFault(faults_), &reply, now))
            return false;
        if (endless_) return true;
        if (waitMs > 0) {
            busy_ = true;
            busyUntil_ = now + std::chrono::milliseconds(waitMs);
            // Has to be set before the reply is moved away.
            holding_ = !reply.empty();
            heldReply_ = std::move(reply);
        } else if (!Emit(std::move(reply))) {
            return false;
        }
    }
}
