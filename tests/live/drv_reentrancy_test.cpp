// The reentrancy guard: while one thread is inside a driver call, every other
// guarded operation fails at once with the reentrancy status and sends
// nothing; the unguarded ones still work; afterwards both threads go on.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "instrument/instr_codes.h"
#include "live_fixture.h"

TEST_F(LiveInstrTest, OverlappingOperationsAreRefused) {
    rec->Script("str[256] TRIG:SOUR?", "HOLD");
    rec->BlockNext();
    std::string seen;
    std::thread inside([&] { seen = Show(instr->GetTrigSource()); });
    ASSERT_TRUE(rec->WaitBlocked());

    struct Refused {
        std::string name;
        std::function<void(CInstrObj&)> op;
    };
    double readings[2] = {};
    const std::vector<Refused> cases = {
        {"command", [](CInstrObj& i) { i.Reset(); }},
        {"text query", [](CInstrObj& i) { i.QueryString("*IDN?"); }},
        {"integer query", [](CInstrObj& i) { i.GetOperCondition(); }},
        {"real query", [](CInstrObj& i) { i.GetTrigTimer(); }},
        {"two calls", [](CInstrObj& i) { i.ReadCvt(0, 2); }},
        {"fifo", [&](CInstrObj& i) { i.ReadFifo(2, readings); }},
        {"self test", [](CInstrObj& i) { i.SelfTest(); }},
        {"time-out", [](CInstrObj& i) { i.SetTimeout(100); }},
        {"device clear", [](CInstrObj& i) { i.DeviceClear(); }},
        {"revision",
         [](CInstrObj& i) {
             char a[256], b[256];
             i.RevisionQuery(a, b);
         }},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.op(*instr), InstrFailure);
        EXPECT_EQ(instr->TakeLastStatus(), kStatusReentrant);
        EXPECT_EQ(instr->GetInProgress(), 1);  // the running call keeps its guard
    }
    EXPECT_EQ(rec->Calls(), std::vector<std::string>{"str[256] TRIG:SOUR?"});

    // The unguarded operations go through.
    rec->Script("error_message -1", "driver text");
    EXPECT_EQ(Show(instr->ErrorMessage(-1)), "driver text");

    // A refusal recorded while the other call runs survives its success.
    EXPECT_THROW(instr->Initiate(), InstrFailure);
    rec->Release();
    inside.join();
    EXPECT_EQ(seen, "HOLD");
    EXPECT_EQ(instr->GetInProgress(), 0);
    EXPECT_EQ(instr->TakeLastStatus(), kStatusReentrant);

    // Nor is it wiped out by the next call the other thread starts before the
    // refused caller takes it (a reader polling back to back).
    rec->BlockNext();
    std::thread again([&] { instr->GetTrigSource(); });
    ASSERT_TRUE(rec->WaitBlocked());
    EXPECT_THROW(instr->Initiate(), InstrFailure);
    rec->Release();
    again.join();
    std::thread next([&] { instr->GetTrigSource(); });
    next.join();
    EXPECT_EQ(instr->TakeLastStatus(), kStatusReentrant);

    // Both threads work normally afterwards.
    rec->Script("int *OPC?", "1");
    EXPECT_EQ(instr->QueryOpc(), 1);
    std::thread after([&] { instr->Initiate(); });
    after.join();
    const std::vector<std::string> calls = rec->Calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "int *OPC?");
    EXPECT_EQ(calls.back(), "cmd INIT");
    EXPECT_EQ(instr->TakeLastStatus(), 0);
}

// Cancelling the self-test wait clears the guard from outside so that a
// device clear can be sent while the self test is still inside the driver.
TEST_F(LiveInstrTest, ClearingTheGuardLetsADeviceClearThrough) {
    rec->Script("self_test", "Self test passed");
    rec->BlockNext();
    std::string message;
    std::thread worker([&] { message = Show(instr->SelfTest()); });
    ASSERT_TRUE(rec->WaitBlocked());

    instr->SetInProgress(0);
    EXPECT_NO_THROW(instr->DeviceClear());
    EXPECT_NO_THROW(instr->Reset());
    rec->Release();
    worker.join();
    EXPECT_EQ(message, "Self test passed");
    EXPECT_EQ(rec->Calls(), (std::vector<std::string>{"self_test", "dcl", "cmd *RST"}));
    EXPECT_EQ(instr->GetInProgress(), 0);
}

// Two threads calling at full speed: the guard's test and set are one step,
// so the library never sees two calls at once and every call is either made
// or refused with the reentrancy status.
TEST_F(LiveInstrTest, TwoBusyThreadsNeverMeetInTheDriver) {
    constexpr int kCalls = 2000;
    std::atomic<int> made{0};
    std::atomic<int> refused{0};
    std::atomic<int> wrong{0};
    const auto run = [&] {
        for (int n = 0; n < kCalls; ++n) {
            try {
                instr->TrigImmediate();
                ++made;
            } catch (const InstrFailure&) {
                // The other thread may have cleared or taken the status
                // already, but no other status can appear.
                const int32_t status = instr->TakeLastStatus();
                if (status != kStatusReentrant && status != 0) ++wrong;
                ++refused;
            }
        }
    };
    std::thread a(run);
    std::thread b(run);
    a.join();
    b.join();
    EXPECT_EQ(made + refused, 2 * kCalls);
    EXPECT_EQ(static_cast<int>(rec->Calls().size()), made.load());
    EXPECT_EQ(rec->MaxConcurrent(), 1);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(instr->GetInProgress(), 0);
}

// A text result stays valid until the caller's own next call of the same
// operation, whatever other operations or threads do meanwhile.
TEST_F(LiveInstrTest, TextResultsBelongToTheOperationAndTheThread) {
    rec->Script("str[256] TRIG:SOUR?", "HOLD");
    rec->Script("str[256] ARM:SOUR?", "IMM");
    rec->Script("readCVT 0 2", "1,2");
    const char* trig = instr->GetTrigSource();
    const char* arm = instr->GetArmSource();
    const double* cvt = instr->ReadCvt(0, 2);

    rec->Script("str[256] TRIG:SOUR?", "BUS");
    rec->Script("readCVT 0 2", "3,4");
    std::string otherTrig;
    std::string otherCvt;
    std::thread other([&] {
        otherTrig = Show(instr->GetTrigSource());
        otherCvt = ShowReadings(instr->ReadCvt(0, 2), 2);
    });
    other.join();

    EXPECT_EQ(otherTrig, "BUS");
    EXPECT_EQ(otherCvt, "3,4");
    EXPECT_STREQ(trig, "HOLD");
    EXPECT_STREQ(arm, "IMM");
    EXPECT_EQ(ShowReadings(cvt, 2), "1,2");
}
