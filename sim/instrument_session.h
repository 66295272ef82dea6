// One client's share of the instrument, whatever carries its bytes: its
// input framing, the messages waiting their turn, a reply held back while the
// instrument is busy, and the output not yet taken. Messages of one client
// run strictly in order; a device clear line jumps the queue, throws away
// what waits and is echoed.
//
// Every byte held for a client is bounded: its unfinished line by the message
// limit, its waiting messages and its untaken output by kMaxQueued and
// kMaxOutput (past them the client is closed). Each round does a bounded
// amount of work for it, so that other clients get their turn.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "instrument_model.h"
#include "line_framer.h"
#include "message_log.h"
#include "reply_faults.h"

class InstrumentSession {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxOutput = 64u << 20;  // a client that never reads is dropped
    static constexpr size_t kMaxQueued = 64u << 20;  // nor one that floods while held
    static constexpr size_t kReadAhead = 1u << 20;   // waiting messages before reading pauses
    // Message and reply bytes one round may run for a client (each message
    // counts kMinWork at least).
    static constexpr size_t kWorkPerRound = 64u << 10;
    static constexpr size_t kMinWork = 64;
    // The replies "SIM:REPL" makes: the long line's length, and how much of
    // an endless reply comes how often.
    static constexpr size_t kLongReplyBytes = 100 * 1024;
    static constexpr size_t kEndlessChunk = 64;
    static constexpr std::chrono::milliseconds kEndlessPause{10};

    InstrumentSession(InstrumentModel* model, MessageLog* log);

    // Frames what arrived; false past a limit (the client must close).
    bool Append(const char* data, size_t size, Clock::time_point now);
    // Runs the messages whose turn has come, up to a round's work; false
    // when the client must close.
    bool Process(Clock::time_point now);
    // A device clear from outside the byte stream: what is unfinished,
    // waiting, held or untaken is thrown away, and nothing is echoed.
    void Clear();

    // Output not yet taken, and taking it.
    size_t OutputSize() const { return output_.size() - taken_; }
    const char* OutputData() const { return output_.data() + taken_; }
    void Take(size_t count);
    // The untaken bytes of the first reply in the output, and whether they
    // end it (not when they are all there is of an endless one).
    size_t ReplyBytes() const;
    bool ReplyEnds() const { return !replyEnds_.empty(); }

    // Holding a reply back, or sending an endless one (till its next piece).
    bool Busy() const { return busy_ || endless_; }
    Clock::time_point BusyUntil() const { return endless_ ? nextPiece_ : busyUntil_; }
    // Messages wait that the next round can run.
    bool Runnable() const { return !Busy() && !queued_.empty(); }
    // Input is taken while the waiting messages are few, or while a reply is
    // held (so that a flood then reaches kMaxQueued and is cut off).
    bool WantsInput() const { return busy_ || queuedBytes_ < kReadAhead; }
    // In the middle of a message, and since when nothing arrived.
    bool Unfinished() const { return framer_.Unfinished(); }
    // The bytes of its unfinished line held now.
    size_t HeldBytes() const { return framer_.HeldBytes(); }
    Clock::time_point LastArrival() const { return lastArrival_; }
    // When a client in the middle of a line has been idle too long.
    bool IdleTooLong(Clock::time_point now) const;

private:
    struct Incoming {
        LineFramer::Result kind;
        std::string text;
        bool query;  // of a refused message: it still gets its empty answer
    };
    bool TakeMessages();  // from the framer into the queue; false past a limit
    bool DeviceClear(const std::string& line);
    void DropWaiting();
    // The reply a "SIM:REPL" fault makes of reply; false: close instead.
    bool ApplyFault(ReplyFault fault, std::string* reply, Clock::time_point now);
    bool Emit(const std::string& bytes);  // false past kMaxOutput
    bool Emit(std::string&& bytes);
    // The bookkeeping of size bytes just put at the end of the output.
    bool Emitted(size_t size);

    InstrumentModel* model_;
    MessageLog* log_;
    LineFramer framer_;
    ClientFaults faults_;  // armed by this client's fault commands
    std::deque<Incoming> queued_;
    size_t queuedBytes_ = 0;
    std::string output_;
    size_t taken_ = 0;  // the bytes of output_ before taken_ are gone
    // Where replies end, counted in bytes ever emitted, and the bytes ever
    // emitted and taken.
    std::deque<unsigned long long> replyEnds_;
    unsigned long long emitted_ = 0, takenTotal_ = 0;
    bool busy_ = false;
    Clock::time_point busyUntil_;
    std::string heldReply_;
    bool holding_ = false;
    bool endless_ = false;   // an endless reply is being sent
    bool lineOpen_ = false;  // the last byte queued for output was no newline
    Clock::time_point nextPiece_;
    Clock::time_point lastArrival_;
};
