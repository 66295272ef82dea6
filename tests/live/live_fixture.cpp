/*
 * Runs table-driven checks of the live instrument against a recording driver library. SetUp opens
 * a recording client and an instrument on the same library path. RunCases then scripts the
 * replies, runs one operation and compares the recorded calls and the result text.
 */
#include "live_fixture.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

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
        // If the operation throws, result stays empty and the remaining checks still run.
        EXPECT_NO_THROW(result = c.op(*instr));
        EXPECT_EQ(rec->Calls(), c.calls);
        EXPECT_EQ(result, c.result);
        for (uint32_t session : rec->Sessions()) EXPECT_EQ(session, kTestSession);
        EXPECT_EQ(instr->TakeLastStatus(), 0);
        EXPECT_EQ(instr->GetInProgress(), 0);
    }
}
