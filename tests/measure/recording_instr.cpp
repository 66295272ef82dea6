/*
 * Plays an instrument whose answers a test scripts. Most operations first pass through Enter,
 * which logs the call and throws if a failure is pending, and only then touch the scripted state,
 * so a failed operation leaves that state as it was. ErrorQuery logs by itself, while
 * TakeLastStatus and ErrorMessage log nothing. The mutex covers the log and the failure counts;
 * the plain script fields are read without it.
 */
#include "recording_instr.h"

#include <algorithm>

std::atomic<int> RecordingInstr::abortsEver{0};

void RecordingInstr::FailNext(const std::string& operation, int count) {
    std::lock_guard<std::mutex> lock(mutex);
    failures[operation] += count;
}

std::vector<std::string> RecordingInstr::Calls() const {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

int RecordingInstr::CountOf(const std::string& call) const {
    std::lock_guard<std::mutex> lock(mutex);
    // Matches whole entries, argument included: ReadCvt(0, 10) is logged as "ReadCvt 0,10", which
    // a count of "ReadCvt" does not find.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void RecordingInstr::ClearCalls() {
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
}

void RecordingInstr::Enter(const std::string& operation, const std::string& argument) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(argument.empty() ? operation : operation + " " + argument);
    auto it = failures.find(operation);
    if (it != failures.end() && it->second > 0) {
        // The call is already in the log here, so failed calls are counted too.
        --it->second;
        lastStatus = kFailStatus;
        throw InstrFailure{};
    }
}

void RecordingInstr::Initiate() {
    Enter("Initiate");
    measuring = waitOnInitiate.load();
}

void RecordingInstr::Abort() {
    Enter("Abort");
    ++abortsEver;
    measuring = false;
}

void RecordingInstr::TrigImmediate() {
    Enter("TrigImmediate");
    measuring = false;
}

int32_t RecordingInstr::GetOperCondition() {
    Enter("GetOperCondition");
    return measuring ? 16 : 0;
}

const char* RecordingInstr::GetTrigSource() {
    Enter("GetTrigSource");
    return trigSource.c_str();
}

const double* RecordingInstr::ReadCvt(int32_t first, int32_t count) {
    Enter("ReadCvt", std::to_string(first) + "," + std::to_string(count));
    // With the default offset, ReadCvt(10, 2) yields 10.5 and 11.5. The bound keeps the fill
    // inside cvt: 505 with a count of 10 fills 505 to 511.
    for (int32_t i = 0; i < count && first + i < 512; ++i) cvt[first + i] = first + i + cvtOffset;
    return cvt + first;
}

const char* RecordingInstr::QueryString(const char* query) {
    Enter("QueryString", query);
    auto it = replies.find(query);
    if (it == replies.end()) return nullptr;
    // Kept in a member so the returned pointer outlives the call; the next query that has a reply
    // overwrites it.
    text = it->second;
    return text.c_str();
}

void RecordingInstr::SendCommand(const char* command) { Enter("SendCommand", command); }

void RecordingInstr::SetScanList(const char* list) { Enter("SetScanList", list); }

int32_t RecordingInstr::GetQuesCondition() {
    Enter("GetQuesCondition");
    return quesCondition;
}

int32_t RecordingInstr::GetStatusByte() {
    Enter("GetStatusByte");
    return statusByte;
}

void RecordingInstr::ClearStatus() {
    Enter("ClearStatus");
    quesCondition = 0;
    statusByte = 0;
}

int32_t RecordingInstr::QueryOpc() {
    Enter("QueryOpc");
    if (opcZeros > 0) {
        --opcZeros;
        return 0;
    }
    return 1;
}

const char* RecordingInstr::ErrorQuery(int32_t& code) {
    {
        // Bypasses Enter, so a failure scripted for ErrorQuery does not fire.
        std::lock_guard<std::mutex> lock(mutex);
        calls.push_back("ErrorQuery");
    }
    if (errorQueue.empty()) {
        code = 0;
        errorText = "No error";
    } else {
        code = errorQueue.front().first;
        errorText = errorQueue.front().second;
        errorQueue.pop_front();
    }
    return errorText.c_str();
}

// Reads and resets in one step, so a second call gives 0 until another failure.
int32_t RecordingInstr::TakeLastStatus() { return lastStatus.exchange(0); }

const char* RecordingInstr::ErrorMessage(int32_t status) {
    return status == kFailStatus ? kFailText : nullptr;
}
