// The recorded instrument every panel test relies on: how patterns name
// calls, what wins when several scripts match, and the held call.
#include "recorded_instr.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(CallMatches, WholeLineScpiTextOrDriverFunction) {
    struct Case {
        const char* pattern;
        const char* call;
        bool matches;
    };
    const Case cases[] = {
        {"str[256] TRIG:SOUR?", "str[256] TRIG:SOUR?", true},
        {"TRIG:SOUR?", "str[256] TRIG:SOUR?", true},
        {"*OPC?", "int *OPC?", true},
        {"TRIG:TIMER?", "real TRIG:TIMER?", true},
        {"cmd", "cmd *RST", true},
        {"readCVT", "readCVT 10 10", true},
        {"self_test", "self_test", true},
        {"INIT", "cmd INIT:CONT ON", false},  // no prefix of a command
        {"cmd INIT", "cmd INIT:CONT ON", false},
        {"10 10", "readCVT 10 10", false},  // only calls that carry SCPI text
        {"str[100] TRIG:SOUR?", "str[256] TRIG:SOUR?", false},
        {"", "dcl", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallMatches(c.pattern, c.call), c.matches) << c.pattern << " / " << c.call;
}

TEST(RecordedInstr, ScriptsWinOverTheModelInTheirOrder) {
    RecordedInstr instr;
    std::unique_ptr<CInstrObj> live = instr.MakeInstrument();
    // The model's default, then a standing answer, then a one-time one on top.
    EXPECT_STREQ(live->GetTrigSource(), "IMM");
    instr.Answer("TRIG:SOUR?", "HOLD");
    instr.AnswerNext("TRIG:SOUR?", "BUS");
    EXPECT_STREQ(live->GetTrigSource(), "BUS");
    EXPECT_STREQ(live->GetTrigSource(), "HOLD");
    // A failure comes before any answer and is used up by one call.
    instr.FailNext("TRIG:SOUR?");
    EXPECT_THROW(live->GetTrigSource(), InstrFailure);
    EXPECT_EQ(live->TakeLastStatus(), RecordedInstr::kFailStatus);
    EXPECT_STREQ(live->ErrorMessage(RecordedInstr::kFailStatus), RecordedInstr::kFailText);
    EXPECT_EQ(instr.Count(RecordedInstr::kFailReport), 1);
    EXPECT_STREQ(live->GetTrigSource(), "HOLD");
    // *CLS clears the answered registers.
    instr.Answer("STAT:QUES:COND?", "1280");
    EXPECT_EQ(live->GetQuesCondition(), 1280);
    live->ClearStatus();
    EXPECT_EQ(live->GetQuesCondition(), 0);
    instr.ClearSent();
    instr.waitOnInitiate = true;
    live->Initiate();
    live->Abort();  // measuring: the abort is sent
    live->Abort();  // not any more
    EXPECT_EQ(instr.Sent(), (std::vector<std::string>{"cmd INIT", "int STAT:OPER:COND?",
                                                      "cmd ABORT", "int STAT:OPER:COND?"}));
}

TEST(RecordedInstr, AHeldCallWaitsAndIsNotedWhenItReturns) {
    RecordedInstr instr;
    std::unique_ptr<CInstrObj> live = instr.MakeInstrument();
    instr.Hold("self_test");
    std::string result;
    std::thread worker([&] { result = live->SelfTest(); });
    ASSERT_TRUE(instr.WaitHeld());
    instr.Note("released");
    instr.Release();
    worker.join();
    EXPECT_EQ(result, "+0 self test passed");
    live.reset();
    EXPECT_EQ(instr.Journal(),
              (std::vector<std::string>{"self_test", "# released", "# done self_test",
                                        RecordedInstr::kDestroyedNote}));
    EXPECT_EQ(instr.Sent(), std::vector<std::string>{"self_test"});
}

}  // namespace
