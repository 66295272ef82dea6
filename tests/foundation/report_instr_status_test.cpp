#include "instrument/report_instr_status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/beep.h"
#include "platform/message_box.h"
#include "recorded_instr.h"

namespace {

// The report over the recorded instrument: the boxes, beeps and timer hooks
// are noted in its journal, so they show in order with its driver calls.
class ReportInstrStatusTest : public ::testing::Test {
protected:
    ReportInstrStatusTest() : instrument_(instr_.MakeInstrument()) {
        previousMessage_ = SetMessageHandler([this](const std::string& text, MsgButtons buttons) {
            instr_.Note(buttons == MsgButtons::Ok ? "box " + text : "box? " + text);
            return MsgAnswer::Ok;
        });
        previousBeep_ = SetBeepHandler([this] { instr_.Note("beep"); });
        SetTimerStopHook([this] { instr_.Note("stop timer"); });
        SetTimerSlowdownHook([this] { instr_.Note("timer 300"); });
        SetReportInstrument(instrument_.get());
    }
    ~ReportInstrStatusTest() override {
        SetReportInstrument(nullptr);
        SetTimerSlowdownHook(nullptr);
        SetTimerStopHook(nullptr);
        SetBeepHandler(previousBeep_);
        SetMessageHandler(previousMessage_);
    }
    // The journal since the last call, notes without their mark.
    std::vector<std::string> Events() {
        std::vector<std::string> events = instr_.Journal();
        instr_.ClearSent();
        for (std::string& e : events)
            if (e.rfind("# ", 0) == 0) e.erase(0, 2);
        return events;
    }

    RecordedInstr instr_;
    std::unique_ptr<CInstrObj> instrument_;

private:
    MessageHandler previousMessage_;
    std::function<void()> previousBeep_;
};

TEST_F(ReportInstrStatusTest, QueuedErrorsEachGetABeepAndABox) {
    // The driver's message text carries the code, as the instrument's does.
    instr_.QueueError(-113, "-113,\"Undefined header\"");
    instr_.QueueError(-222, "-222,\"Data out of range\"");
    ReportInstrStatus(kStatusErrorQueue);
    const std::vector<std::string> expected = {
        "stop timer",
        "error_query",
        "beep",
        "box Instrument reports error: -113,\"Undefined header\"",
        "error_query",
        "beep",
        "box Instrument reports error: -222,\"Data out of range\"",
        "error_query",
        "timer 300",
    };
    EXPECT_EQ(Events(), expected);
}

TEST_F(ReportInstrStatusTest, EachStatusGetsItsReport) {
    struct Case {
        const char* name;
        int32_t status;
        std::vector<std::string> events;
    };
    const int32_t kDriverStatus = static_cast<int32_t>(0xBFFF0011u);
    const std::vector<Case> cases = {
        {"empty queue", kStatusErrorQueue, {"stop timer", "error_query", "timer 300"}},
        {"reentrant", kStatusReentrant, {"stop timer", "box Reentrant", "timer 300"}},
        {"time-out", kStatusTimeout, {"stop timer", "box Time Out !", "timer 300"}},
        {"driver text",
         kDriverStatus,
         {"stop timer", "error_message -1073807343", "box Insufficient location", "timer 300"}},
        {"text with a percent",
         5,
         {"stop timer", "error_message 5", "box 100% %s %d", "timer 300"}},
        {"no driver text", -7, {"stop timer", "error_message -7", "timer 300"}},
        {"success without text", 0, {"stop timer", "error_message 0", "timer 300"}},
    };
    instr_.Answer("error_message " + std::to_string(kDriverStatus), "Insufficient location");
    instr_.Answer("error_message 5", "100% %s %d");
    for (const Case& c : cases) {
        Events();
        ReportInstrStatus(c.status);
        EXPECT_EQ(Events(), c.events) << c.name;
    }
}

TEST_F(ReportInstrStatusTest, WithoutInstrumentOrHooksOnlyFixedMessagesShow) {
    SetReportInstrument(nullptr);
    SetTimerStopHook(nullptr);
    SetTimerSlowdownHook(nullptr);
    for (int32_t status : {kStatusErrorQueue, kStatusTimeout, 42}) ReportInstrStatus(status);
    EXPECT_EQ(Events(), std::vector<std::string>{"box Time Out !"});
}

}  // namespace
