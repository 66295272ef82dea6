/*
 * Plays an instrument whose calls are written to a shared log and can be made to fail on request.
 * Most overrides go through Enter, which logs the call, then throws InstrFailure if a failure is
 * pending for that operation. The status of a failure waits in lastStatus_ until TakeLastStatus
 * collects it. Log and failure table have separate locks, and the switches a test flips during a
 * call are atomic, so calls may come from several threads.
 */
#include "tests/app/shell_instr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

void CallLog::Add(const std::string& entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.push_back(entry);
}

std::vector<std::string> CallLog::Entries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_;
}

int CallLog::Count(const std::string& entry) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count(entries_.begin(), entries_.end(), entry));
}

void CallLog::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
}

ShellInstr::ShellInstr(std::shared_ptr<CallLog> sharedLog) : log(std::move(sharedLog)) {}

ShellInstr::~ShellInstr() { log->Add("~instrument"); }

// Counts add up: FailNext with 1 and then 2 makes the next three calls fail.
void ShellInstr::FailNext(const std::string& operation, int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[operation] += count;
}

void ShellInstr::Enter(const std::string& operation, const std::string& argument) {
    // Logged before the failure check, so a call that fails still appears in the log.
    log->Add(argument.empty() ? operation : operation + " " + argument);
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = failures_.find(operation);
    if (found == failures_.end() || found->second == 0) return;
    --found->second;
    lastStatus_ = kFailStatus;
    throw InstrFailure{};
}

void ShellInstr::Reset() { Enter("Reset"); }

void ShellInstr::Initiate() { Enter("Initiate"); }

int32_t ShellInstr::QueryOpc() {
    Enter("QueryOpc");
    if (opcZeros.load() > 0) {
        --opcZeros;
        return 0;
    }
    return 1;
}

const char* ShellInstr::SelfTest() {
    Enter("SelfTest");
    while (holdSelfTest.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    log->Add("SelfTest done");
    // exchange clears the flag as it reads it, so only one self test fails this way.
    if (failSelfTestAfterHold.exchange(false)) {
        lastStatus_ = 0;
        throw InstrFailure{};
    }
    return selfTestResult.c_str();
}

void ShellInstr::SetTimeout(int32_t milliseconds) {
    Enter("SetTimeout", std::to_string(milliseconds));
}

void ShellInstr::DeviceClear() { Enter("DeviceClear"); }

void ShellInstr::SetInProgress(int32_t value) {
    // Bypasses Enter, so FailNext has no effect on this call.
    log->Add("SetInProgress " + std::to_string(value));
    CInstrObj::SetInProgress(value);
}

void ShellInstr::RevisionQuery(char* driverRevision, char* firmwareRevision) {
    Enter("RevisionQuery");
    std::snprintf(driverRevision, kReplyBufferSize, "%s", this->driverRevision.c_str());
    std::strcpy(firmwareRevision, "F.03.04");
}

// Reads and clears in one step, so a status is handed out once.
int32_t ShellInstr::TakeLastStatus() { return lastStatus_.exchange(0); }

const char* ShellInstr::ErrorMessage(int32_t) { return kFailText; }
