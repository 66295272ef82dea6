// A recording instrument for the panel tests: logs every call it sees (from
// any thread), plays a scripted operation condition, trigger source, status
// registers and error queue, and fails the operations a test names.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "instrument/instr_obj.h"

class RecordingInstr : public CInstrObj {
public:
    static constexpr int32_t kFailStatus = -1074000001;  // no status of its own
    static constexpr const char* kFailText = "Recorded instrument failure";

    // Script.
    std::atomic<bool> measuring{false};
    // Initiate leaves the instrument waiting for a trigger (HOLD) or not.
    std::atomic<bool> waitOnInitiate{false};
    std::string trigSource = "IMM";
    int32_t quesCondition = 0;
    int32_t statusByte = 0;
    int opcZeros = 0;  // QueryOpc answers 0 this many times, then 1
    std::deque<std::pair<int32_t, std::string>> errorQueue;
    std::map<std::string, std::string> replies;  // query -> reply; others none
    double cvtOffset = 0.5;                      // element e reads e + cvtOffset

    // Aborts seen by every instance; outlives the instrument.
    static std::atomic<int> abortsEver;

    // Makes the next count calls of operation fail.
    void FailNext(const std::string& operation, int count = 1);
    std::vector<std::string> Calls() const;
    int CountOf(const std::string& call) const;
    void ClearCalls();

    void Initiate() override;
    void Abort() override;
    void TrigImmediate() override;
    int32_t GetOperCondition() override;
    const char* GetTrigSource() override;
    const double* ReadCvt(int32_t first, int32_t count) override;
    const char* QueryString(const char* query) override;
    void SendCommand(const char* command) override;
    void SetScanList(const char* list) override;
    int32_t GetQuesCondition() override;
    int32_t GetStatusByte() override;
    void ClearStatus() override;
    int32_t QueryOpc() override;
    const char* ErrorQuery(int32_t& code) override;
    int32_t TakeLastStatus() override;
    const char* ErrorMessage(int32_t status) override;

private:
    // Logs the call and throws when a failure is scripted for it.
    void Enter(const std::string& operation, const std::string& argument = "");

    mutable std::mutex mutex;
    std::vector<std::string> calls;
    std::map<std::string, int> failures;
    std::atomic<int32_t> lastStatus{0};
    double cvt[512] = {};
    std::string text;
    std::string errorText;
};
