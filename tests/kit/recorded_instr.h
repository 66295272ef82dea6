// The one instrument panel tests run against: the live instrument
// (CDrvInstrObj) over the recording driver library, so every operation a
// panel calls reaches the "driver" as the exact text it sends (see the line
// forms in recording_driver.h: "cmd TRIG:SOUR BUS", "str[256] TRIG:SOUR?",
// "int *OPC?", "readCVT 10 10", "self_test", "dcl" ...).
//
// Calls that nothing scripted are answered by a small model of the
// instrument: INIT starts a measurement that waits for its trigger when
// waitOnInitiate is set (STAT:OPER:COND? then has kMeasuringBit), TRIG:IMM
// and ABORT end it, *CLS clears the questionable condition and status byte
// answers, *OPC? reads 0 opcZeros times, the error queue empties one entry
// per error_query, CVT element e reads e + kCvtOffset, and the self test,
// revisions and trigger source have harmless defaults. Anything else
// succeeds with an empty reply (0 for a number).
//
// Patterns name calls in one of three ways: the whole line
// ("str[256] TRIG:SOUR?"), the SCPI text alone ("TRIG:SOUR?", "*RST"), or the
// driver function alone ("readCVT", "self_test", "cmd" for any command).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "instrument/instr_obj.h"

class RecordingDriver;

class RecordedInstr {
public:
    // A driver status with no meaning of its own: reported with kFailText.
    static constexpr int32_t kFailStatus = -1074000001;
    static constexpr const char* kFailText = "Recorded instrument failure";
    // The call that reads kFailText for the report that follows a failure.
    static constexpr const char* kFailReport = "error_message -1074000001";
    static constexpr double kCvtOffset = 0.5;
    // Written to the journal when an instrument made here is destroyed.
    static constexpr const char* kDestroyedNote = "# ~instrument";

    RecordedInstr();  // loads the library and forgets what an earlier test left
    ~RecordedInstr();
    RecordedInstr(const RecordedInstr&) = delete;
    RecordedInstr& operator=(const RecordedInstr&) = delete;

    // A live instrument over the library, for the program to own.
    std::unique_ptr<CInstrObj> MakeInstrument();

    // The calls since the last ClearSent, in order, from every thread.
    std::vector<std::string> Sent() const;
    int Count(const std::string& pattern) const;  // how many calls pattern names
    void ClearSent();
    // Adds "# text" to the journal, in order with the calls.
    void Note(const std::string& text);
    // Sent() with the notes among them ("# done <call>" when a held call
    // returns, kDestroyedNote).
    std::vector<std::string> Journal() const;

    // Every call pattern names is answered with reply (a number for int and
    // real queries, "driver|firmware" for revision_query).
    void Answer(const std::string& pattern, const std::string& reply);
    // Only the next call pattern names is answered with reply (before any
    // Answer); queued in order.
    void AnswerNext(const std::string& pattern, const std::string& reply);
    // The next count calls pattern names fail with status (the instrument
    // raises InstrFailure, and the report shows kFailText for kFailStatus).
    void FailNext(const std::string& pattern, int count = 1, int32_t status = kFailStatus);
    // The next call pattern names waits inside the driver until Release.
    void Hold(const std::string& pattern);
    bool WaitHeld(int timeoutMs = 20000);  // true once the held call is waiting
    void Release();
    // Lets a held call go and forgets a hold still waiting for its call.
    void EndHolds();
    // The next failure status the program takes reads as 0, as when another
    // caller's clear had taken it meanwhile.
    void LoseNextFailureStatus();
    void QueueError(int32_t code, const std::string& text);

    // The model's state; the reader thread reads it while a test sets it.
    std::atomic<bool> measuring{false};
    std::atomic<bool> waitOnInitiate{false};
    std::atomic<int> opcZeros{0};

    struct Shared;  // what the instruments made here share with the kit

private:
    static int32_t Respond(void* context, const char* call, char* reply, int32_t size);
    int32_t Respond(const std::string& call, std::string& reply);

    std::shared_ptr<Shared> shared_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::string> answers_;
    std::vector<std::pair<std::string, std::string>> nextAnswers_;
    std::vector<std::pair<std::string, int32_t>> failures_;  // one entry per failing call
    std::deque<std::pair<int32_t, std::string>> errorQueue_;
    std::string holdPattern_;
    bool held_ = false;
    size_t sentFrom_ = 0;
};

// Whether pattern names call (see the header comment).
bool CallMatches(const std::string& pattern, const std::string& call);
