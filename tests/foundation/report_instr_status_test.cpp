/*
 * Checks which beeps, boxes and timer calls a status value leads to, and in what order. A scripted
 * instrument and the replaced handlers and hooks all append to one list of events, so a single
 * comparison covers both content and sequence. The fixture connects them before each test and
 * disconnects them afterwards. The tests then go through a filled error queue, single status
 * values and a report with nothing connected.
 */
#include "instrument/report_instr_status.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "instrument/instr_obj.h"
#include "platform/beep.h"
#include "platform/message_box.h"

namespace {

// Plays a scripted error queue and driver texts, and counts the reads.
class CScriptedInstr : public CInstrObj {
public:
    struct Entry {
        int32_t code;
        std::string text;
    };

    // Takes the front entry off the queue; an empty queue answers with code 0, as often as it is
    // asked. The events pointer must be set before the first call, which the fixture does.
    const char* ErrorQuery(int32_t& code) override {
        ++queueReads;
        events->push_back("query");
        if (queue.empty()) {
            code = 0;
            reply_ = "+0,\"No error\"";
        } else {
            code = queue.front().code;
            reply_ = queue.front().text;
            queue.pop_front();
        }
        return reply_.c_str();
    }
    // Null stands for a status without a driver text. Unlike ErrorQuery it leaves no event, so the
    // expected lists show no lookup.
    const char* ErrorMessage(int32_t status) override {
        auto it = texts.find(status);
        if (it == texts.end()) return nullptr;
        reply_ = it->second;
        return reply_.c_str();
    }

    std::deque<Entry> queue;
    std::map<int32_t, std::string> texts;
    int queueReads = 0;
    std::vector<std::string>* events = nullptr;

private:
    // Owns the text behind the returned pointers, so a pointer holds only until the next query or
    // successful lookup.
    std::string reply_;
};

// The handlers and hooks are process-wide and capture this fixture, so they must not outlive it.
class ReportInstrStatusTest : public ::testing::Test {
protected:
    ReportInstrStatusTest() {
        instrument_.events = &events_;
        previousMessage_ = SetMessageHandler([this](const std::string& text, MsgButtons buttons) {
            // The question mark marks a box with any choice other than a lone Ok, so a wrong set
            // of buttons breaks the comparison.
            events_.push_back(buttons == MsgButtons::Ok ? "box " + text : "box? " + text);
            return MsgAnswer::Ok;
        });
        previousBeep_ = SetBeepHandler([this] { events_.push_back("beep"); });
        SetTimerStopHook([this] { events_.push_back("stop timer"); });
        SetTimerSlowdownHook([this] { events_.push_back("timer 300"); });
        SetReportInstrument(&instrument_);
    }
    // The body runs before the members are destroyed, so no hook is left pointing at a dead
    // events_ or instrument_.
    ~ReportInstrStatusTest() override {
        SetReportInstrument(nullptr);
        SetTimerSlowdownHook(nullptr);
        SetTimerStopHook(nullptr);
        SetBeepHandler(previousBeep_);
        SetMessageHandler(previousMessage_);
    }

    CScriptedInstr instrument_;
    std::vector<std::string> events_;

private:
    MessageHandler previousMessage_;
    std::function<void()> previousBeep_;
};

// Two errors take three reads, since only the reply with code 0 ends the loop. Each box comes up
// before the next query, and the timer is stopped before the first read and slowed after the last.
TEST_F(ReportInstrStatusTest, QueuedErrorsEachGetABeepAndABox) {
    instrument_.queue = {{-113, "-113,\"Undefined header\""}, {-222, "-222,\"Data out of range\""}};
    ReportInstrStatus(kStatusErrorQueue);
    const std::vector<std::string> expected = {
        "stop timer",
        "query",
        "beep",
        "box Instrument reports error: -113,\"Undefined header\"",
        "query",
        "beep",
        "box Instrument reports error: -222,\"Data out of range\"",
        "query",
        "timer 300",
    };
    EXPECT_EQ(events_, expected);
    EXPECT_EQ(instrument_.queueReads, 3);
}

TEST_F(ReportInstrStatusTest, EachStatusGetsItsReport) {
    struct Case {
        const char* name;
        int32_t status;
        std::vector<std::string> events;
    };
    // The value does not fit a positive int32_t; the cast makes it -1073807343, the key under
    // which the driver text is stored.
    const int32_t kDriverStatus = static_cast<int32_t>(0xBFFF0011u);
    const std::vector<Case> cases = {
        {"empty queue", kStatusErrorQueue, {"stop timer", "query", "timer 300"}},
        {"reentrant", kStatusReentrant, {"stop timer", "box Reentrant", "timer 300"}},
        {"time-out", kStatusTimeout, {"stop timer", "box Time Out !", "timer 300"}},
        {"driver text", kDriverStatus, {"stop timer", "box Insufficient location", "timer 300"}},
        {"text with a percent", 5, {"stop timer", "box 100% %s %d", "timer 300"}},
        {"no driver text", -7, {"stop timer", "timer 300"}},
        {"success without text", 0, {"stop timer", "timer 300"}},
    };
    // The text with percent signs must reach the box unchanged, which fails if it is ever used as
    // a format string.
    instrument_.texts = {{kDriverStatus, "Insufficient location"}, {5, "100% %s %d"}};
    for (const Case& c : cases) {
        // The cases share one fixture, so events left from the last case would spoil this
        // comparison.
        events_.clear();
        ReportInstrStatus(c.status);
        EXPECT_EQ(events_, c.events) << c.name;
    }
}

// Of the three statuses only the time-out has a text of its own. The error queue cannot be read
// and 42 cannot be looked up without an instrument, so both pass silently.
TEST_F(ReportInstrStatusTest, WithoutInstrumentOrHooksOnlyFixedMessagesShow) {
    SetReportInstrument(nullptr);
    SetTimerStopHook(nullptr);
    SetTimerSlowdownHook(nullptr);
    for (int32_t status : {kStatusErrorQueue, kStatusTimeout, 42}) ReportInstrStatus(status);
    EXPECT_EQ(events_, std::vector<std::string>{"box Time Out !"});
}

}  // namespace
