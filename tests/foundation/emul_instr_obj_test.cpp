/*
 * Checks the emulated instrument, which answers from settings held in memory instead of from
 * hardware. Most tests set a value through one method and read it back through its partner, with
 * channel texts deciding which position and which place in it are touched. Other tests cover
 * position records, readings, fixed answers, copies that must outlive later changes, and use from
 * two threads. The fixture supplies a fresh object for each test and catches the message that a
 * reset shows.
 */
#include "instrument/emul_instr_obj.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"

namespace {

std::string Text(const char* text) { return text ? text : "(none)"; }

class EmulInstrObjTest : public ::testing::Test {
protected:
    // Puts a handler in place that records each message and answers Ok at once, so no test waits
    // for a user. The kind of buttons is added to the text, which lets one comparison check both.
    EmulInstrObjTest() {
        previous_ = SetMessageHandler([this](const std::string& text, MsgButtons buttons) {
            shown_.push_back(text + (buttons == MsgButtons::Ok ? " [Ok]" : " [OkCancel]"));
            return MsgAnswer::Ok;
        });
    }
    // The handler holds a pointer to this fixture, so it has to be replaced before shown_ is
    // destroyed. The destructor body runs before the members go, which gives that order.
    ~EmulInstrObjTest() override { SetMessageHandler(previous_); }

    // GoogleTest builds a new fixture for each test, so settings made in one test do not reach the
    // next.
    CEmulInstrObj emul_;
    std::vector<std::string> shown_;

private:
    // The handler that was in force before the fixture, kept so that the destructor can put it
    // back.
    MessageHandler previous_;
};

TEST_F(EmulInstrObjTest, TriggerAndArmSourcesAcceptTheirOwnSets) {
    struct Case {
        const char* value;
        const char* trigger;  // trigger source afterwards, from "IMM"
        const char* arm;      // arm source afterwards, from "IMM"
    };
    // Case is ignored and the stored text is in capitals, but the long and short TTL forms stay as
    // given. TIM is a trigger source only, so the arm source stays at IMM. A leading space, an
    // incomplete name, empty text and null all leave both sources alone.
    const std::vector<Case> cases = {
        {"BUS", "BUS", "BUS"},   {"ext", "EXT", "EXT"},       {"Scp", "SCP", "SCP"},
        {"TIM", "TIM", "IMM"},   {"ttlt3", "TTLT3", "TTLT3"}, {"TTLTRIG7", "TTLTRIG7", "TTLTRIG7"},
        {"TIMER", "IMM", "IMM"}, {"HOLD", "IMM", "IMM"},      {"TTL", "IMM", "IMM"},
        {" BUS", "IMM", "IMM"},  {"", "IMM", "IMM"},          {nullptr, "IMM", "IMM"},
    };
    for (const Case& c : cases) {
        // A new object for each case, because the expected values for refused sources rely on both
        // sources starting at IMM.
        CEmulInstrObj emul;
        emul.SetTrigSource(c.value);
        emul.SetArmSource(c.value);
        EXPECT_STREQ(emul.GetTrigSource(), c.trigger) << Text(c.value);
        EXPECT_STREQ(emul.GetArmSource(), c.arm) << Text(c.value);
    }
}

// The table above starts from IMM, so it cannot tell keeping the old source from falling back to
// the default. Here the source is changed first: after BUS, the refused HOLD must leave BUS and
// not IMM.
TEST_F(EmulInstrObjTest, IgnoredSourceKeepsThePreviousOne) {
    emul_.SetTrigSource("BUS");
    emul_.SetTrigSource("HOLD");
    EXPECT_STREQ(emul_.GetTrigSource(), "BUS");
    emul_.SetArmSource("EXT");
    emul_.SetArmSource("TIM");
    EXPECT_STREQ(emul_.GetArmSource(), "EXT");
}

TEST_F(EmulInstrObjTest, FreshChannelsHoldTheStartingSettings) {
    // Channels are accepted both as 0 to 63 and as 100 to 163; the list takes the ends of both
    // forms and one channel in between.
    for (const char* chan : {"0", "37", "63", "100", "163"}) {
        EXPECT_STREQ(emul_.GetInputGain(chan), ".5") << chan;
        EXPECT_STREQ(emul_.GetInputFilterFreq(chan), "15") << chan;
        EXPECT_STREQ(emul_.GetOutputVoltAmpl(chan), "0") << chan;
        EXPECT_STREQ(emul_.GetInputLow(chan), "FLO") << chan;
        EXPECT_STREQ(emul_.GetStrainGageFactor(chan), "2") << chan;
        EXPECT_STREQ(emul_.GetStrainExcitation(chan), "3.9") << chan;
        EXPECT_STREQ(emul_.GetStrainPoisson(chan), ".3") << chan;
        EXPECT_EQ(emul_.GetOutputCurrAmpl(chan), 0) << chan;
        EXPECT_EQ(emul_.GetOutputCurrState(chan), 1) << chan;
    }
}

TEST_F(EmulInstrObjTest, PerChannelStoreReachesOnlyTheListedChannels) {
    emul_.SetInputGain("100:101", "64");
    struct Case {
        const char* chan;
        const char* gain;
    };
    // "0" and "100" name the same channel, so both show the new gain. Text without a number reads
    // as channel 0, which is why "abc" and "" give 64 too. Numbers outside both forms, such as 64,
    // 164 and -1, give empty text, not null.
    const std::vector<Case> cases = {
        {"100", "64"}, {"0", "64"}, {"101", "64"}, {"1", "64"},   {"102", ".5"},
        {"164", ""},   {"64", ""},  {"-1", ""},    {"abc", "64"}, {"", "64"},
    };
    for (const Case& c : cases) EXPECT_STREQ(emul_.GetInputGain(c.chan), c.gain) << c.chan;
}

TEST_F(EmulInstrObjTest, EachSetterStoresIntoItsOwnField) {
    struct Case {
        const char* operation;
        std::function<void(CEmulInstrObj&)> set;
        std::function<std::string(CEmulInstrObj&)> get;
        std::string stored;
    };
    const auto text = [](const char* t) { return Text(t); };
    // Each case pairs a setter with the getter of the same field. A getter given a range answers
    // for its first channel, so "140:147" reads channel 140. The current amplitude and state are
    // kept as numbers chosen by an exact match: "MIN" gives 0 and "min" gives 1, while "ON" gives
    // 0 and "on" gives 1.
    const std::vector<Case> cases = {
        {"filter", [](CEmulInstrObj& e) { e.SetInputFilterFreq("(@105,140)", "100"); },
         [&](CEmulInstrObj& e) {
             // The list names channels in two positions, 105 in position 0 and 140 in position 5.
             // Joining both answers shows that the setter reached each of them.
             return text(e.GetInputFilterFreq("140")) + text(e.GetInputFilterFreq("105"));
         },
         "100100"},
        {"voltage", [](CEmulInstrObj& e) { e.SetOutputVoltAmpl("140", "16"); },
         [&](CEmulInstrObj& e) { return text(e.GetOutputVoltAmpl("140")); }, "16"},
        {"low", [](CEmulInstrObj& e) { e.SetInputLow("140", "gnd"); },
         [&](CEmulInstrObj& e) { return text(e.GetInputLow("140")); }, "GND"},
        {"gage", [](CEmulInstrObj& e) { e.SetStrainGageFactor("140", "2.1"); },
         [&](CEmulInstrObj& e) { return text(e.GetStrainGageFactor("140:147")); }, "2.1"},
        {"excitation", [](CEmulInstrObj& e) { e.SetStrainExcitation("140", "10"); },
         [&](CEmulInstrObj& e) { return text(e.GetStrainExcitation("140")); }, "10"},
        {"poisson", [](CEmulInstrObj& e) { e.SetStrainPoisson("140", ".25"); },
         [&](CEmulInstrObj& e) { return text(e.GetStrainPoisson("140")); }, ".25"},
        {"resistance", [](CEmulInstrObj& e) { e.SetFuncResistance("140", "30E-6", "1000"); },
         [&](CEmulInstrObj& e) { return e.GetEmulScpState(5)->resistanceRange[0]; }, "1000"},
        {"amplitude MIN", [](CEmulInstrObj& e) { e.SetOutputCurrAmpl("140", "MIN"); },
         [](CEmulInstrObj& e) { return std::to_string(e.GetOutputCurrAmpl("140")); }, "0"},
        {"amplitude other", [](CEmulInstrObj& e) { e.SetOutputCurrAmpl("140", "min"); },
         [](CEmulInstrObj& e) { return std::to_string(e.GetOutputCurrAmpl("140")); }, "1"},
        {"state ON", [](CEmulInstrObj& e) { e.SetOutputCurrState("140", "ON"); },
         [](CEmulInstrObj& e) { return std::to_string(e.GetOutputCurrState("140")); }, "0"},
        {"state on", [](CEmulInstrObj& e) { e.SetOutputCurrState("140", "on"); },
         [](CEmulInstrObj& e) { return std::to_string(e.GetOutputCurrState("140")); }, "1"},
    };
    for (const Case& c : cases) {
        // The checks on untouched fields below need the starting values, so cases must not share
        // an object.
        CEmulInstrObj emul;
        c.set(emul);
        EXPECT_EQ(c.get(emul), c.stored) << c.operation;
        // Neighbouring channel 141 and the other fields keep their start values.
        EXPECT_STREQ(emul.GetInputGain("140"), ".5") << c.operation;
        EXPECT_STREQ(emul.GetInputFilterFreq("141"), "15") << c.operation;
        EXPECT_EQ(emul.GetOutputCurrState("141"), 1) << c.operation;
    }
}

// Position 1 holds channels 8 to 15, so "107:108" crosses from position 0 into the dropped one.
// The store still reaches 107, while 108 answers with empty text, and its current state and
// amplitude read 1 and 0, the same as on a fresh channel.
TEST_F(EmulInstrObjTest, DroppedPositionActsAsIfItHadNoRecord) {
    emul_.DropEmulScp(1);
    EXPECT_FALSE(emul_.GetEmulScpState(1));
    emul_.SetInputGain("107:108", "8");
    EXPECT_STREQ(emul_.GetInputGain("107"), "8");
    EXPECT_STREQ(emul_.GetInputGain("108"), "");
    EXPECT_EQ(emul_.GetOutputCurrState("108"), 1);
    EXPECT_EQ(emul_.GetOutputCurrAmpl("108"), 0);
    emul_.DropEmulScp(8);  // no such position: nothing happens
    EXPECT_TRUE(emul_.GetEmulScpState(7));
}

// A position's settings come as a copy: a setting changed later, or the
// position dropped, leaves the copy a caller holds as it was.
TEST_F(EmulInstrObjTest, ScpStateIsACopyThatOutlivesItsPosition) {
    emul_.SetInputGain("108", "8");
    const auto state = emul_.GetEmulScpState(1);
    ASSERT_TRUE(state);
    emul_.SetInputGain("108", "64");
    emul_.DropEmulScp(1);
    EXPECT_EQ(state->position, 1);
    // Channel 108 is the first of position 1, so its gain is at index 0. The copy was taken
    // between the two stores and keeps 8, not 64.
    EXPECT_EQ(state->gain[0], "8");
    EXPECT_EQ(state->gain[1], ".5");
}

TEST_F(EmulInstrObjTest, ScpRecordsDescribeEmptyPositions) {
    for (int32_t channel : {0, 100, 63, 163, 20}) {
        const ScpRecord* record = emul_.GetScpRecord(channel);
        ASSERT_NE(record, nullptr) << channel;
        EXPECT_EQ(record->description, "0,No SCP at this Address,0,0");
        // A position covers eight channels, and the integer division rounds down to its first: 163
        // gives 63, then 7, then 56, so its record runs from 56 to 63. Channel 20 gives 16.
        EXPECT_EQ(record->firstChannel, (channel % 100) / 8 * 8);
        EXPECT_EQ(record->lastChannel, record->firstChannel + 7);
        EXPECT_EQ(record->typeCode, -1);
    }
    EXPECT_EQ(emul_.GetScpRecord(64), nullptr);
}

TEST_F(EmulInstrObjTest, ReadCvtGivesEmptyReadingsWithinTheBuffer) {
    const double* readings = emul_.ReadCvt(10, 10);
    ASSERT_NE(readings, nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(readings[i], 9.91e37) << i;

    struct Case {
        int32_t first;
        int32_t count;
        bool given;
    };
    // The table has 512 places, so first plus count may reach 512 but not pass it: 502+10 is
    // given, 503+10 is refused. A count of zero still gives a pointer. In the last case the sum is
    // beyond what 32 bits hold, so a wrapped negative sum must not let it through.
    const std::vector<Case> cases = {
        {502, 10, true}, {0, 512, true},   {511, 1, true},
        {5, 0, true},    {503, 10, false}, {-1, 2, false},
        {0, -1, false},  {0, 513, false},  {2147483000, 1000, false},
    };
    for (const Case& c : cases) {
        const double* r = emul_.ReadCvt(c.first, c.count);
        EXPECT_EQ(r != nullptr, c.given) << c.first << "+" << c.count;
        // With a count of zero there is no last reading, and the index would be -1.
        if (r && c.count > 0) {
            EXPECT_EQ(r[c.count - 1], 9.91e37);
        }
    }
}

TEST_F(EmulInstrObjTest, ResetShowsItsMessageAndRestoresTheTimeout) {
    EXPECT_EQ(emul_.GetTimeout(), 10000);
    // Moves the timeout off its starting value, so that the check after Reset can tell a restored
    // value from an untouched one.
    emul_.SetTimeout(600000);
    EXPECT_EQ(emul_.GetTimeout(), 600000);
    emul_.Reset();
    EXPECT_EQ(shown_, std::vector<std::string>{"This is my NON LIVE RESET [Ok]"});
    EXPECT_EQ(emul_.GetTimeout(), 10000);
}

TEST_F(EmulInstrObjTest, KeptSettingsAndFixedAnswers) {
    EXPECT_STREQ(emul_.SelfTest(), "Self Test Passed.");
    EXPECT_STREQ(emul_.QueryString("*IDN?"), "No Instrument Present");
    EXPECT_EQ(emul_.isLive, 0);

    // Lists are numbered 0 to 4, and the last starts with a different text from the one before it.
    // An index past the end answers null.
    EXPECT_STREQ(emul_.GetScanList(0), "(@1(0:63))");
    EXPECT_STREQ(emul_.GetScanList(3), "(@1(0:63))");
    EXPECT_STREQ(emul_.GetScanList(4), "1");
    EXPECT_EQ(emul_.GetScanList(5), nullptr);
    emul_.DefineScanList(2, "(@1(0:7))");
    EXPECT_STREQ(emul_.GetScanList(2), "(@1(0:7))");
    // A negative index must be ignored rather than write in front of the first list.
    emul_.DefineScanList(-1, "ignored");
    for (int which = 0; which < 6; ++which) EXPECT_STREQ(emul_.GetSampleTimer(which), ".00001");
    EXPECT_EQ(emul_.GetSampleTimer(6), nullptr);

    EXPECT_DOUBLE_EQ(emul_.GetTrigTimer(), 0.001);
    emul_.SetTrigTimer(2.5);
    EXPECT_DOUBLE_EQ(emul_.GetTrigTimer(), 2.5);
    EXPECT_STREQ(emul_.GetTrigTimerMode(), "ASYN");
    emul_.SetTrigTimerMode("sync");
    // The mode is kept as typed, unlike the trigger and arm sources, which are stored in capitals.
    EXPECT_STREQ(emul_.GetTrigTimerMode(), "sync");
    EXPECT_STREQ(emul_.GetTrigCount(), "1");
    emul_.SetTrigCount("INF");
    EXPECT_STREQ(emul_.GetTrigCount(), "INF");
    EXPECT_STREQ(emul_.GetFilterState(), "OFF");
    emul_.SetFilterState("ON");
    EXPECT_STREQ(emul_.GetFilterState(), "ON");
}

// A caller may hold a returned text while it makes further calls. The channel's gain changes and
// two other getters run in between, so a result that pointed at the live setting or at one shared
// reply buffer would no longer read .5.
TEST_F(EmulInstrObjTest, TextResultOutlivesOtherOperations) {
    const char* gain = emul_.GetInputGain("100");
    emul_.SetInputGain("100", "8");
    emul_.GetTrigSource();
    emul_.GetInputFilterFreq("100");
    EXPECT_STREQ(gain, ".5");
}

// The user-interface thread and a worker use the object at once; the thread
// sanitizer run checks that they never touch the same memory unlocked.
TEST_F(EmulInstrObjTest, SharedBetweenThreads) {
    constexpr int kRounds = 2000;
    std::thread worker([this] {
        for (int i = 0; i < kRounds; ++i) {
            // The range covers all 64 channels, so the worker keeps rewriting channel 130, which
            // the loop below reads.
            emul_.SetInputGain("100:163", i % 2 ? "1" : "8");
            emul_.SetTrigSource(i % 2 ? "BUS" : "EXT");
            const double* r = emul_.ReadCvt(10, 10);
            if (!r || r[9] != 9.91e37) ADD_FAILURE() << "worker reading";
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        // Copied into a string at once, so the checks work on one fixed value.
        const std::string gain = emul_.GetInputGain("130");
        const std::string source = emul_.GetTrigSource();
        // The starting gain .5 is allowed because this loop may run before the worker's first
        // store. Gain and source are checked separately, since they may come from different rounds
        // of the worker.
        EXPECT_TRUE(gain == ".5" || gain == "1" || gain == "8") << gain;
        EXPECT_TRUE(source == "IMM" || source == "BUS" || source == "EXT") << source;
        const double* r = emul_.ReadCvt(20, 10);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r[0], 9.91e37);
        emul_.SetTimeout(i);
        emul_.GetTimeout();
    }
    worker.join();
}

}  // namespace
