// A recording instrument for the application shell's tests: logs the calls
// the main window and its dialogs make (from any thread), plays scripted
// results and failures, and can hold the self test until a test lets it go.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "instrument/instr_obj.h"

// Shared with the test so that it outlives the instrument.
class CallLog {
public:
    void Add(const std::string& entry);
    std::vector<std::string> Entries() const;
    int Count(const std::string& entry) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
};

class ShellInstr : public CInstrObj {
public:
    static constexpr int32_t kFailStatus = -1073807360;  // a system error: reported with its text
    static constexpr const char* kFailText = "Shell instrument failure";

    explicit ShellInstr(std::shared_ptr<CallLog> log = std::make_shared<CallLog>());
    ~ShellInstr() override;

    // The next count calls of operation fail.
    void FailNext(const std::string& operation, int count = 1);

    std::shared_ptr<CallLog> log;
    std::atomic<int> opcZeros{0};           // QueryOpc answers 0 this many times
    std::atomic<bool> holdSelfTest{false};  // SelfTest waits while set
    // SelfTest fails once let go, its status already overwritten (as by the
    // clear and reset of a cancel that ran meanwhile).
    std::atomic<bool> failSelfTestAfterHold{false};
    std::string selfTestResult = "+0 self test passed";
    std::string driverRevision = "D.01.02";

    void Reset() override;
    void Initiate() override;
    int32_t QueryOpc() override;
    const char* SelfTest() override;
    void SetTimeout(int32_t milliseconds) override;
    void DeviceClear() override;
    void SetInProgress(int32_t value) override;
    void RevisionQuery(char* driverRevision, char* firmwareRevision) override;
    int32_t TakeLastStatus() override;
    const char* ErrorMessage(int32_t status) override;

private:
    void Enter(const std::string& operation, const std::string& argument = "");

    std::mutex mutex_;
    std::map<std::string, int> failures_;
    std::atomic<int32_t> lastStatus_{0};
};
