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
#include "recording_driver_client.h"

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
