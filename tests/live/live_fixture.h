// A live instrument over the recording driver library, and the table of
// cases the command-set tests are written in.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "instrument/drv_instr_obj.h"
#include "platform/shared_library.h"
#include "recording_driver.h"

// The control functions of one loaded copy of the recording library.
class RecordingDriver {
public:
    explicit RecordingDriver(const char* path);

    void Reset() const { reset_(); }
    void Script(const std::string& call, const std::string& reply, int32_t status = 0) const {
        scriptReply_(call.c_str(), reply.c_str(), status);
    }
    std::vector<std::string> Calls() const;
    std::vector<uint32_t> Sessions() const;
    void BlockNext() const { blockNext_(); }
    bool WaitBlocked(int32_t timeoutMs = 5000) const { return waitBlocked_(timeoutMs) != 0; }
    void Release() const { release_(); }
    int32_t MaxConcurrent() const { return maxConcurrent_(); }

private:
    SharedLibrary library_;
    RecResetFn reset_ = nullptr;
    RecScriptReplyFn scriptReply_ = nullptr;
    RecCallCountFn callCount_ = nullptr;
    RecCallFn call_ = nullptr;
    RecCallSessionFn callSession_ = nullptr;
    RecBlockNextFn blockNext_ = nullptr;
    RecWaitBlockedFn waitBlocked_ = nullptr;
    RecReleaseFn release_ = nullptr;
    RecMaxConcurrentFn maxConcurrent_ = nullptr;
};

// Loads path and makes the instrument over it (raises InstrFailure as the
// constructor does).
std::unique_ptr<CDrvInstrObj> MakeLiveInstrument(const char* path, uint32_t session);

// A reply the recording library plays for a call line ("" = any call).
struct Scripted {
    std::string call;
    std::string reply;
    int32_t status = 0;
};

// How a table calls an operation: its result written as text.
using Op = std::function<std::string(CInstrObj&)>;

// An operation without a result, for a table row.
inline Op Void(std::function<void(CInstrObj&)> f) {
    return [f](CInstrObj& i) {
        f(i);
        return std::string();
    };
}

// One operation: how to call it, what the library answers, the calls it must
// make and the result it must give.
struct OpCase {
    std::string name;
    Op op;
    std::vector<Scripted> script;
    std::vector<std::string> calls;
    std::string result;
};

// Results as text for the tables.
std::string Show(const char* text);  // "<none>" for a null text
std::string Show(int32_t value);
std::string Show(double value);
std::string ShowReadings(const double* readings, int32_t count);

constexpr uint32_t kTestSession = 4711;

class LiveInstrTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs each case on a fresh recording and checks calls, result, session
    // and that the operation left no failure behind.
    void RunCases(const std::vector<OpCase>& cases);

    std::unique_ptr<RecordingDriver> rec;
    std::unique_ptr<CDrvInstrObj> instr;
};
