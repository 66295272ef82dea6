/*
 * Runs the live instrument class over a recording driver and decides what each driver call
 * returns. A call reaches Respond, which tries the scripted hold, failures, one-time answers and
 * standing answers in that order, and falls back on a small model of the instrument. Tests script
 * and read from one thread while a worker may be inside a call, so the script is kept under
 * mutex_. The driver is called only while that mutex is free.
 */
#include "recorded_instr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "instrument/drv_instr_obj.h"
#include "instrument/instr_codes.h"
#include "recording_driver_client.h"

// Owned jointly by RecordedInstr and the instrument it makes, so the instrument can still write
// its farewell note if it is the last to go.
struct RecordedInstr::Shared {
    std::unique_ptr<RecordingDriver> driver;
    std::atomic<bool> loseFailure{false};
};

namespace {

constexpr uint32_t kRecordedSession = 4711;
constexpr const char* kNotePrefix = "# ";

bool IsNote(const std::string& line) { return line.rfind(kNotePrefix, 0) == 0; }

// The live instrument as the program gets it; it says when it goes, and can
// lose a failure status as a test scripts.
class CRecordedDrvInstr : public CDrvInstrObj {
public:
    CRecordedDrvInstr(SharedLibrary library, std::shared_ptr<RecordedInstr::Shared> shared)
        : CDrvInstrObj(kRecordedSession, std::move(library)), shared_(std::move(shared)) {}
    ~CRecordedDrvInstr() override { shared_->driver->Note(RecordedInstr::kDestroyedNote); }

    int32_t TakeLastStatus() override {
        const int32_t status = CDrvInstrObj::TakeLastStatus();
        // Only a failure uses up the flag: a status of 0 leaves it set, and the next negative one
        // is reported as 0, once. The base class is asked first in either case.
        if (status < 0 && shared_->loseFailure.exchange(false)) return 0;
        return status;
    }

private:
    std::shared_ptr<RecordedInstr::Shared> shared_;
};

// The call's driver function ("cmd", "str[256]", "readCVT") and the rest.
std::pair<std::string, std::string> Split(const std::string& call) {
    // "cmd TRIG:SOUR BUS" splits into "cmd" and "TRIG:SOUR BUS"; only the first blank counts. A
    // call without a blank is all function.
    const size_t blank = call.find(' ');
    if (blank == std::string::npos) return {call, ""};
    return {call.substr(0, blank), call.substr(blank + 1)};
}

bool CarriesScpi(const std::string& function) {
    return function == "cmd" || function == "int" || function == "real" ||
           function.rfind("str[", 0) == 0;
}

}  // namespace

// The call "int *STB?" is matched by the whole text, by "int" or by "*STB?". The last form works
// only for functions that carry SCPI, so "0 10" does not match "readCVT 0 10".
bool CallMatches(const std::string& pattern, const std::string& call) {
    if (pattern == call) return true;
    const auto [function, rest] = Split(call);
    if (pattern == function) return true;
    return CarriesScpi(function) && pattern == rest;
}

RecordedInstr::RecordedInstr() : shared_(std::make_shared<Shared>()) {
    shared_->driver = std::make_unique<RecordingDriver>(REC_DRIVER_PATH);
    shared_->driver->Reset();
    shared_->driver->SetResponder(&RecordedInstr::Respond, this);
    answers_["TRIG:SOUR?"] = "IMM";
    answers_["self_test"] = "+0 self test passed";
    answers_["revision_query"] = "D.01.02|F.03.04";
}

RecordedInstr::~RecordedInstr() {
    // The responder goes first, so that no new call is sent to this object while it is being
    // destroyed.
    shared_->driver->SetResponder(nullptr, nullptr);
    // A call still held must not wait for a test that has gone.
    EndHolds();
}

std::unique_ptr<CInstrObj> RecordedInstr::MakeInstrument() {
    SharedLibrary library;
    if (!library.Load(REC_DRIVER_PATH)) throw std::runtime_error(library.Error());
    return std::make_unique<CRecordedDrvInstr>(std::move(library), shared_);
}

std::vector<std::string> RecordedInstr::Journal() const {
    std::vector<std::string> calls = shared_->driver->Calls();
    std::lock_guard<std::mutex> lock(mutex_);
    // sentFrom_ is a position in the driver's full list: after ClearSent at 7 calls, two more make
    // this return just those two. The minimum keeps the range valid should the list be shorter
    // than the mark.
    calls.erase(calls.begin(), calls.begin() + std::min(sentFrom_, calls.size()));
    return calls;
}

std::vector<std::string> RecordedInstr::Sent() const {
    std::vector<std::string> calls = Journal();
    calls.erase(std::remove_if(calls.begin(), calls.end(), IsNote), calls.end());
    return calls;
}

int RecordedInstr::Count(const std::string& pattern) const {
    const std::vector<std::string> calls = Sent();
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return CallMatches(pattern, c); }));
}

void RecordedInstr::ClearSent() {
    const size_t count = shared_->driver->Calls().size();
    std::lock_guard<std::mutex> lock(mutex_);
    sentFrom_ = count;
}

void RecordedInstr::Note(const std::string& text) { shared_->driver->Note(kNotePrefix + text); }

void RecordedInstr::Answer(const std::string& pattern, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[pattern] = reply;
}

void RecordedInstr::AnswerNext(const std::string& pattern, const std::string& reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    nextAnswers_.emplace_back(pattern, reply);
}

void RecordedInstr::FailNext(const std::string& pattern, int count, int32_t status) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Each entry fails one call, so a count of 3 fails the next three that match and lets the
    // fourth through.
    for (int i = 0; i < count; ++i) failures_.emplace_back(pattern, status);
}

// There is room for one pattern; a second Hold replaces one that has not yet caught a call.
void RecordedInstr::Hold(const std::string& pattern) {
    std::lock_guard<std::mutex> lock(mutex_);
    holdPattern_ = pattern;
}

bool RecordedInstr::WaitHeld(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return held_; });
}

void RecordedInstr::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
}

// Unlike Release, this also drops a pattern still waiting for its call, so nothing can be held
// afterwards.
void RecordedInstr::EndHolds() {
    std::lock_guard<std::mutex> lock(mutex_);
    holdPattern_.clear();
    held_ = false;
    changed_.notify_all();
}

void RecordedInstr::LoseNextFailureStatus() { shared_->loseFailure = true; }

void RecordedInstr::QueueError(int32_t code, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    errorQueue_.emplace_back(code, text);
}

int32_t RecordedInstr::Respond(void* context, const char* call, char* reply, int32_t size) {
    std::string text;
    const int32_t status = static_cast<RecordedInstr*>(context)->Respond(call, text);
    // A reply longer than the buffer is cut to size - 1 characters and still terminated. The "%s"
    // keeps a percent sign in the text from being read as a format.
    std::snprintf(reply, static_cast<size_t>(size), "%s", text.c_str());
    return status;
}

int32_t RecordedInstr::Respond(const std::string& call, std::string& reply) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!holdPattern_.empty() && CallMatches(holdPattern_, call)) {
        // Cleared at once, so a hold catches one call and the same call made later passes.
        holdPattern_.clear();
        held_ = true;
        changed_.notify_all();
        // Waiting frees the mutex, so the test can script and release meanwhile. The lookups come
        // after this, so a failure or answer added during the hold applies to the held call
        // itself.
        changed_.wait(lock, [&] { return !held_; });
        lock.unlock();
        shared_->driver->Note(kNotePrefix + std::string("done ") + call);
        lock.lock();
    }
    // A scripted failure returns before the model is reached: a failed "cmd INIT" leaves measuring
    // as it was, and the reply stays empty.
    for (auto it = failures_.begin(); it != failures_.end(); ++it) {
        if (!CallMatches(it->first, call)) continue;
        const int32_t status = it->second;
        failures_.erase(it);
        return status;
    }
    for (auto it = nextAnswers_.begin(); it != nextAnswers_.end(); ++it) {
        if (!CallMatches(it->first, call)) continue;
        reply = it->second;
        nextAnswers_.erase(it);
        return 0;
    }
    // Standing answers are not used up, and they hide the model for the calls they match.
    for (const auto& [pattern, answer] : answers_) {
        if (CallMatches(pattern, call)) {
            reply = answer;
            return 0;
        }
    }

    // The model.
    const auto [function, rest] = Split(call);
    if (function == "cmd") {
        if (rest == "INIT") measuring = waitOnInitiate.load();
        if (rest == "TRIG:IMM" || rest == "ABORT" || rest == "*RST") measuring = false;
        // Clearing the status also ends scripted condition answers, whichever way the pattern was
        // written: "*STB?", "int *STB?" and the broad "int" are all erased. Erasing returns the
        // next position, which keeps the loop valid.
        if (rest == "*CLS") {
            for (auto it = answers_.begin(); it != answers_.end();) {
                const bool cleared = CallMatches(it->first, "int STAT:QUES:COND?") ||
                                     CallMatches(it->first, "int *STB?");
                it = cleared ? answers_.erase(it) : std::next(it);
            }
        }
    } else if (call == "int STAT:OPER:COND?") {
        reply = std::to_string(measuring ? kMeasuringBit : 0);
    } else if (call == "int *OPC?") {
        // With opcZeros at 2 the replies run "0", "0", "1", and stay "1" after that.
        const bool pending = opcZeros.load() > 0;
        if (pending) --opcZeros;
        reply = pending ? "0" : "1";
    } else if (function == "error_query") {
        if (errorQueue_.empty()) {
            reply = "0,No error";
        } else {
            // An error queued as -113 and "Undefined header" is answered as "-113,Undefined
            // header". Each query takes one, oldest first.
            reply = std::to_string(errorQueue_.front().first) + "," + errorQueue_.front().second;
            errorQueue_.pop_front();
        }
    } else if (function == "error_message") {
        if (rest != std::to_string(kFailStatus)) return -1;  // no text of its own
        reply = kFailText;
    } else if (function == "readCVT") {
        // "readCVT 3 2" gives two values, 3 + kCvtOffset and 4 + kCvtOffset, joined by a comma. A
        // test can thus tell from a value which index it was read from.
        const long first = std::strtol(rest.c_str(), nullptr, 10);
        const long count = std::strtol(rest.c_str() + rest.find(' '), nullptr, 10);
        for (long i = 0; i < count; ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%.17g", i ? "," : "",
                          static_cast<double>(first + i) + kCvtOffset);
            reply += number;
        }
    }
    // A call the model does not know succeeds with an empty reply.
    return 0;
}
