#include "live_fixture.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

namespace {

template <typename Fn>
Fn Need(const SharedLibrary& library, const char* name) {
    Fn fn = library.Function<Fn>(name);
    if (!fn) throw std::runtime_error(std::string("recording library lacks ") + name);
    return fn;
}

}  // namespace

RecordingDriver::RecordingDriver(const char* path) {
    if (!library_.Load(path)) throw std::runtime_error(library_.Error());
    reset_ = Need<RecResetFn>(library_, "rec_reset");
    scriptReply_ = Need<RecScriptReplyFn>(library_, "rec_script_reply");
    callCount_ = Need<RecCallCountFn>(library_, "rec_call_count");
    call_ = Need<RecCallFn>(library_, "rec_call");
    callSession_ = Need<RecCallSessionFn>(library_, "rec_call_session");
    blockNext_ = Need<RecBlockNextFn>(library_, "rec_block_next");
    waitBlocked_ = Need<RecWaitBlockedFn>(library_, "rec_wait_blocked");
    release_ = Need<RecReleaseFn>(library_, "rec_release");
    maxConcurrent_ = Need<RecMaxConcurrentFn>(library_, "rec_max_concurrent");
}

std::vector<std::string> RecordingDriver::Calls() const {
    std::vector<std::string> calls;
    const int32_t n = callCount_();
    for (int32_t i = 0; i < n; ++i) calls.emplace_back(call_(i));
    return calls;
}

std::vector<uint32_t> RecordingDriver::Sessions() const {
    std::vector<uint32_t> sessions;
    const int32_t n = callCount_();
    for (int32_t i = 0; i < n; ++i) sessions.push_back(callSession_(i));
    return sessions;
}

std::unique_ptr<CDrvInstrObj> MakeLiveInstrument(const char* path, uint32_t session) {
    SharedLibrary library;
    if (!library.Load(path)) throw std::runtime_error(library.Error());
    return std::make_unique<CDrvInstrObj>(session, std::move(library));
}

std::string Show(const char* text) { return text ? text : "<none>"; }
std::string Show(int32_t value) { return std::to_string(value); }

std::string Show(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string ShowReadings(const double* readings, int32_t count) {
    if (!readings) return "<none>";
    std::string text;
    for (int32_t i = 0; i < count; ++i) text += (i ? "," : "") + Show(readings[i]);
    return text;
}

void LiveInstrTest::SetUp() {
    rec = std::make_unique<RecordingDriver>(REC_DRIVER_PATH);
    rec->Reset();
    instr = MakeLiveInstrument(REC_DRIVER_PATH, kTestSession);
}

void LiveInstrTest::TearDown() {
    instr.reset();
    rec.reset();
}

void LiveInstrTest::RunCases(const std::vector<OpCase>& cases) {
    for (const OpCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec->Reset();
        for (const Scripted& s : c.script) rec->Script(s.call, s.reply, s.status);
        std::string result;
        EXPECT_NO_THROW(result = c.op(*instr));
        EXPECT_EQ(rec->Calls(), c.calls);
        EXPECT_EQ(result, c.result);
        for (uint32_t session : rec->Sessions()) EXPECT_EQ(session, kTestSession);
        EXPECT_EQ(instr->TakeLastStatus(), 0);
        EXPECT_EQ(instr->GetInProgress(), 0);
    }
}
