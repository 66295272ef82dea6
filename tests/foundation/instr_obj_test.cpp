/*
 * Checks the CInstrObj interface through the emulated instrument: the answers it gives for
 * functions it does not model, the average settings, the guard against overlapping operations, and
 * the search for the record that holds a channel. The answers are turned into text so that one
 * table can hold calls with different result types. The search tests use the table as built and
 * then one filled by hand.
 */
#include "instrument/instr_obj.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "instrument/emul_instr_obj.h"
#include "platform/message_box.h"

namespace {

// Keeps a null answer apart from an empty one: ErrorMessage gives null, Calibrate gives empty
// text.
std::string Text(const char* text) { return text ? text : "(none)"; }

// For getters that write into the caller's buffer. It starts as "unset", so a getter that writes
// nothing shows up in the comparison.
std::string Buffer(const std::function<void(char*)>& fill) {
    char buffer[CInstrObj::kReplyBufferSize] = "unset";
    fill(buffer);
    return buffer;
}

// The harmless answers of what the emulation does not model.
TEST(InstrObjDefaults, EmulationAnswersWhatItDoesNotModelHarmlessly) {
    struct Case {
        const char* operation;
        std::function<std::string(CInstrObj&)> ask;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"GetQuesCondition", [](CInstrObj& i) { return std::to_string(i.GetQuesCondition()); },
         "0"},
        {"GetQuesCondition2", [](CInstrObj& i) { return std::to_string(i.GetQuesCondition2()); },
         "0"},
        {"GetOperCondition", [](CInstrObj& i) { return std::to_string(i.GetOperCondition()); },
         "0"},
        {"GetStatusByte", [](CInstrObj& i) { return std::to_string(i.GetStatusByte()); }, "0"},
        {"QueryOpc", [](CInstrObj& i) { return std::to_string(i.QueryOpc()); }, "1"},
        {"ReservedE", [](CInstrObj& i) { return std::to_string(i.ReservedE()); }, "-1"},
        {"ReservedG", [](CInstrObj& i) { return std::to_string(i.ReservedG()); }, "0"},
        {"TakeLastStatus", [](CInstrObj& i) { return std::to_string(i.TakeLastStatus()); }, "0"},
        {"ErrorQuery",
         [](CInstrObj& i) {
             // Starts away from 0, so the expected "0" proves that the call writes the code.
             int32_t code = 7;
             const std::string text = Text(i.ErrorQuery(code));
             return std::to_string(code) + " " + text;
         },
         "0 (none)"},
        {"ErrorMessage", [](CInstrObj& i) { return Text(i.ErrorMessage(-1)); }, "(none)"},
        {"GetFifoCount", [](CInstrObj& i) { return std::to_string(i.GetFifoCount()); }, "0"},
        {"QueryCalTare", [](CInstrObj& i) { return std::to_string(i.QueryCalTare()); }, "0"},
        {"Calibrate", [](CInstrObj& i) { return Text(i.Calibrate()); }, ""},
        {"GetScpType", [](CInstrObj& i) { return Text(i.GetScpType(100)); }, "Empty"},
        {"GetThresholdLevel", [](CInstrObj& i) { return Text(i.GetThresholdLevel("100")); },
         "Output"},
        {"GetInputFilterState",
         [](CInstrObj& i) { return Buffer([&](char* b) { i.GetInputFilterState("100", b); }); },
         "0"},
        {"GetOutputTtlTrig",
         [](CInstrObj& i) { return Buffer([&](char* b) { i.GetOutputTtlTrig(2, b); }); }, "0"},
        {"GetOutputPolarity",
         [](CInstrObj& i) { return Buffer([&](char* b) { i.GetOutputPolarity("100", b); }); },
         "NORM"},
        {"GetOutputType",
         [](CInstrObj& i) { return Buffer([&](char* b) { i.GetOutputType("100", b); }); }, "PASS"},
        {"GetTtlTrigSource",
         [](CInstrObj& i) { return Buffer([&](char* b) { i.GetTtlTrigSource(b); }); }, "TRIG"},
        {"GetInputPolarity",
         [](CInstrObj& i) { return Buffer([&](char* b) { i.GetInputPolarity("100", b); }); },
         "NORM"},
        {"RevisionQuery",
         [](CInstrObj& i) {
             char driver[CInstrObj::kReplyBufferSize];
             char firmware[CInstrObj::kReplyBufferSize];
             i.RevisionQuery(driver, firmware);
             return std::string(driver) + "/" + firmware;
         },
         "EMULATED/EMULATED"},
        {"GetCumulativeLimits",
         [](CInstrObj& i) {
             CumulativeLimits limits;
             // Filled with fives, so the joined "0000" shows that all four values were
             // overwritten.
             for (int16_t& v : limits.values) v = 5;
             const CumulativeLimits* back = i.GetCumulativeLimits(&limits);
             // The call must return the record it was given; any other pointer puts extra words in
             // front and fails the comparison.
             std::string text = back == &limits ? "" : "other record ";
             for (int16_t v : limits.values) text += std::to_string(v);
             return text;
         },
         "0000"},
    };
    // The handler is shared beyond this test, so the former one is put back after the loop.
    // EXPECT_EQ does not leave the function on a mismatch, so that line is still reached.
    const MessageHandler previous = SetMessageHandler(nullptr);
    CEmulInstrObj emul;
    // The cases call through the base class, as code that does not know which instrument it has
    // would do.
    CInstrObj& instrument = emul;
    for (const Case& c : cases) EXPECT_EQ(c.ask(instrument), c.answer) << c.operation;
    SetMessageHandler(previous);
}

TEST(InstrObjDefaults, EmulationKeepsTheAverageFields) {
    CEmulInstrObj emul;
    EXPECT_EQ(emul.GetAverageCount(), 2);
    EXPECT_STREQ(emul.GetAverageState(), "OFF");
    emul.SetAverageCount(9);
    emul.SetAverageState("ON");
    EXPECT_EQ(emul.GetAverageCount(), 9);
    EXPECT_STREQ(emul.GetAverageState(), "ON");
}

// Testing and setting the flag happen in one call, so of two callers only the first gets in. The
// second is refused until SetInProgress(0) clears the flag.
TEST(InstrObjDefaults, InProgressGuardIsOneAtomicStep) {
    CEmulInstrObj emul;
    EXPECT_EQ(emul.GetInProgress(), 0);
    EXPECT_TRUE(emul.TryEnterOperation());
    EXPECT_FALSE(emul.TryEnterOperation());
    EXPECT_EQ(emul.GetInProgress(), 1);
    emul.SetInProgress(0);
    EXPECT_TRUE(emul.TryEnterOperation());
}

TEST(FindScp, FindsTheRecordHoldingTheChannel) {
    CEmulInstrObj emul;
    struct Case {
        int32_t channel;
        int32_t record;
    };
    // Channels 100 to 163 map to the same records as 0 to 63, so 3 and 103 both give record 0.
    // Numbers between the two forms, above 163 or below 0 give -1.
    const std::vector<Case> cases = {
        {3, 0},  {103, 0}, {0, 0},   {7, 0},    {8, 1},   {100, 0},
        {63, 7}, {163, 7}, {64, -1}, {164, -1}, {-1, -1}, {99, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(emul.FindScp(c.channel), c.record) << c.channel;
}

TEST(FindScp, NegativeLastChannelMeansFirstPlusSeven) {
    CEmulInstrObj emul;
    // Moves every record to channel 200, which no case asks for, so only the two records set below
    // can match.
    for (ScpRecord& r : emul.scpTable) r = ScpRecord{"", 200, 200, -1};
    // No last channel is given, so this record reaches from 10 to 17; 117 falls in it too, and 18
    // is outside.
    emul.scpTable[2] = ScpRecord{"", 10, -1, -1};
    // A last channel that is given is kept: 32 finds nothing, although first plus seven would
    // reach 37.
    emul.scpTable[5] = ScpRecord{"", 30, 31, -1};
    struct Case {
        int32_t channel;
        int32_t record;
    };
    const std::vector<Case> cases = {
        {9, -1}, {10, 2}, {17, 2}, {117, 2}, {18, -1}, {30, 5}, {31, 5}, {32, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(emul.FindScp(c.channel), c.record) << c.channel;
}

}  // namespace
