// The simulated instrument without sockets: each line of the input is one
// program message, run against a model at power-on on a clock that moves on with
// every message. Whatever ran, the error queue keeps its depth, the model
// still identifies itself and clears to no error; a channel list read by the
// simulator, written in its compact form, reads back the same.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "channel_list.h"
#include "fuzz_check.h"
#include "instrument_model.h"

namespace {

SimOptions Options() {
    SimOptions options;
    options.fifoCapacity = 4096;  // room enough to fill, small enough to fill quickly
    options.faults = true;        // the fault commands run too (on faults no client has)
    return options;
}

// The state a fresh model starts in. Building the command table costs more
// than most inputs, so one model serves the process and is brought back to
// this state before each input; libFuzzer replays a crash on its own in a
// fresh process, so a finding does not depend on the inputs before it.
void PowerOn(InstrumentModel& m) {
    m.Reset();
    m.errors.Clear();
    m.eventStatus = m.eventEnable = m.serviceEnable = 0;
    m.operEvent = m.operEnable = m.quesEvent = m.quesEnable = 0;
    m.algorithms.Clear();
    m.dropRequested = false;
}

void CheckChannelList(const std::string& text) {
    std::vector<int> numbers;
    if (ParseChannelList(text, 0, 999, InstrumentModel::kMaxListEntries, &numbers) !=
        ListParse::kOk)
        return;
    FUZZ_CHECK(!numbers.empty() && numbers.size() <= InstrumentModel::kMaxListEntries);
    const std::string compact = FormatChannelList(numbers);
    std::vector<int> again;
    FUZZ_CHECK(ParseChannelList(compact, 0, 999, numbers.size(), &again) == ListParse::kOk &&
               again == numbers);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SimOptions options = Options();
    static InstrumentModel model(options);
    PowerOn(model);
    const std::string input(reinterpret_cast<const char*>(data), size);
    InstrumentModel::Clock::time_point now{};
    size_t begin = 0;
    while (begin <= input.size()) {
        size_t end = input.find('\n', begin);
        if (end == std::string::npos) end = input.size();
        const std::string message = input.substr(begin, end - begin);
        now += std::chrono::milliseconds(1 + message.size() % 50);
        const MessageResult result = model.Execute(message, now);
        FUZZ_CHECK(result.busyMs >= 0);
        FUZZ_CHECK(result.hasResponse || result.response.empty());
        FUZZ_CHECK(model.errors.Count() <= ErrorQueue::kDepth);
        CheckChannelList(message);
        begin = end + 1;
    }
    now += std::chrono::seconds(1);
    const MessageResult identity = model.Execute("*IDN?", now);
    FUZZ_CHECK(identity.hasResponse && identity.response == options.identity);
    const MessageResult cleared = model.Execute("*CLS;SYST:ERR?", now);
    FUZZ_CHECK(cleared.response == "0,\"No error\"");
    return 0;
}
