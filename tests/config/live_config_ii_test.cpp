// The sense and source panels live, against the simulated instrument on
// 127.0.0.1: one immediate send and one "Send All" from each reach the
// simulator's log as the exact command texts with the channel list; a tare
// and a self-calibration run on the worker with short simulated times.
#include <QLineEdit>

#include <algorithm>
#include <functional>

#include "app/progress_wait_dlg.h"
#include "live_config_fixture.h"
#include "resources/sens_sour_ids.h"

namespace {

const char* const kConfirm = "This can take five or more minutes Continue?";

class LiveConfigIiTest : public LiveConfigTest {
protected:
    // The calibrations take 50 ms; the tare's check answers tareResult.
    void StartQuick(const char* tareResult = "0") {
        StartLive({"--cal-time", "50", "--tare-time", "50", "--tare-result", tareResult});
    }
};

TEST_F(LiveConfigIiTest, SenseSendsReachTheSimulator) {
    using namespace SensDlgIds;
    StartQuick();
    ASSERT_NE(Show(kIdmSense), nullptr);
    SelectTwo();
    size_t mark = Mark();
    Enter(kExcitation, "20 mv");
    EXPECT_EQ(LoggedSince(mark), Lines{"SENS:STR:EXC 0.02,(@100,101)"});

    Click(kTher);
    Pick(kSubType, "5000");
    Pick(kRange, ".0626");
    Click(kTotInit);
    Enter(kAperture, "10 ms");
    Enter(kGageFactor, "2.1");
    Enter(kPoisson, ".3");
    Enter(kUnstrained, "1 mv");
    Enter(kRefTemp, "25");
    Enter(kRefChan, "110");
    mark = Mark();
    Click(ConfigPanelDlgIds::kSendAll);
    const Lines sendAll = {
        "SENS:REF THER,5000,.0625,(@100,101)", "SENS:TOT:RES:MODE INIT,(@100,101)",
        "SENS:FREQ:APER 0.01,(@100,101)",      "SENS:STR:GFAC 2.1,(@100,101)",
        "SENS:STR:EXC 0.02,(@100,101)",        "SENS:STR:POIS .3,(@100,101)",
        "SENS:STR:UNST 0.001,(@100,101)",      "SENS:REF:TEMP 25",
        "SENS:REF:CHAN (@110),(@100,101)",
    };
    EXPECT_EQ(LoggedSince(mark), sendAll);
    EXPECT_EQ(Messages(), Lines{});
    ExpectNoErrors();
}

TEST_F(LiveConfigIiTest, SourceSendsReachTheSimulator) {
    using namespace SourDlgIds;
    StartQuick();
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    SelectTwo();
    size_t mark = Mark();
    Pick(kDebounce, "153.6 ms");
    EXPECT_EQ(LoggedSince(mark), Lines{"INP:DEB:TIME 0.1536,(@100,101)"});

    Click(kFmOn);
    Click(kFuncPulse);
    Click(kPulmOff);
    Enter(kPulsePeriod, "0.001");
    Enter(kPulseWidth, "0.0005");
    Enter(kSampleTimer, "0.0001");
    mark = Mark();
    Click(ConfigPanelDlgIds::kSendAll);
    const Lines sendAll = {
        "SOUR:FM ON,(@100,101)",           "SOUR:FUNC:PULS (@100,101)",
        "SOUR:PULM OFF,(@100,101)",        "SOUR:PULS:PER 0.001,(@100,101)",
        "SOUR:PULS:WID 0.0005,(@100,101)", "SAMP:TIM 0.0001",
    };
    EXPECT_EQ(LoggedSince(mark), sendAll);

    // The threshold of the one channel left selected.
    ClickChannel(1);
    Ticks();
    mark = Mark();
    Click(kThresholdQuery);
    EXPECT_EQ(LoggedSince(mark), Lines{"INP:THR:LEV? (@100)"});
    EXPECT_FALSE(Control<QLineEdit>(kThresholdResult)->text().isEmpty());
    EXPECT_EQ(Messages(), Lines{});
    ExpectNoErrors();
}

// The panels' own examples of values with units: what the panels send, and
// the texts "Send All" passes on as typed, are taken and read back scaled.
TEST_F(LiveConfigIiTest, ValuesWithUnitsAreTakenAsThePanelsSendThem) {
    using namespace SourDlgIds;
    StartQuick();
    const struct {
        int menu;
        std::function<void()> type;
        Lines sent;
        const char* query;
        const char* reply;
    } rows[] = {
        {kIdmInputOutput,
         [&] { TypeEnter(IoDlgIds::kFilterFreq, "2 kHz"); },
         {"INP:FILT:LPAS:FREQ 2e+03,(@100,101)"},
         "INP:FILT:FREQ? (@100)",
         "2000"},
        {kIdmSense,
         [&] { Enter(SensDlgIds::kRefTemp, "25 cel"); },
         {"SENS:REF:TEMP 25 cel"},
         "SENS:REF:TEMP?",
         "25"},
        {kIdmSourceCalMisc,
         [&] { Enter(kPulsePeriod, "100 us"); },
         {"SOUR:PULS:PER 0.0001,(@100,101)"},
         "SOUR:PULS:PER? (@101)",
         "0.0001"},
        {kIdmSourceCalMisc,
         [&] { Enter(kPulseWidth, "7.8125 ms"); },
         {"SOUR:PULS:WID 0.0078125,(@100,101)"},
         "SOUR:PULS:WID? (@100)",
         "0.0078125"},
        {kIdmSourceCalMisc,
         [&] { Enter(kSampleTimer, "16 ms"); },
         {"SAMP:TIM 0.016"},
         "SAMP:TIM?",
         "0.016"},
        // "Send All" sends the saved texts with their units.
        {kIdmSourceCalMisc,
         [&] { Click(ConfigPanelDlgIds::kSendAll); },
         {"SOUR:PULS:PER 100 us,(@100,101)", "SOUR:PULS:WID 7.8125 ms,(@100,101)",
          "SAMP:TIM 16 ms"},
         "SOUR:PULS:PER? (@100)",
         "0.0001"},
    };
    int shown = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sent.front());
        if (row.menu != shown) {
            ASSERT_NE(Show(row.menu), nullptr);
            SelectTwo();
            shown = row.menu;
        }
        const size_t mark = Mark();
        row.type();
        EXPECT_EQ(LoggedSince(mark), row.sent);
        ExpectNoErrors();
        EXPECT_STREQ(live->QueryString(row.query), row.reply);
    }
    EXPECT_EQ(Messages(), Lines{});
}

TEST_F(LiveConfigIiTest, TareAndSelfCalibrationRunAgainstTheSimulator) {
    using namespace SourDlgIds;
    StartQuick();
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    SelectTwo();
    size_t mark = Mark();
    Click(kCalTare);
    EXPECT_EQ(LoggedSince(mark), (Lines{"CAL:TARE (@100,101)", "CAL:TARE?"}));
    mark = Mark();
    Click(kSelfCal);
    EXPECT_EQ(LoggedSince(mark), Lines{"*CAL?"});
    EXPECT_EQ(Messages(), (Lines{kConfirm, "Cal Tare Passed", kConfirm, "*CAL? passed"}));
    ExpectNoErrors();
}

TEST_F(LiveConfigIiTest, ATareTheInstrumentReportsAsFailed) {
    StartQuick("1");
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    SelectTwo();
    Click(SourDlgIds::kCalTare);
    EXPECT_EQ(Messages(), (Lines{kConfirm, "Cal Tare Failed,See Status panel"}));
}

// A tare of a mistyped list fails; the errors it caused come with the
// failure, and the next command is judged by its own result.
TEST_F(LiveConfigIiTest, AFailedTaresErrorsAreNotBlamedOnTheNextCommand) {
    using namespace SourDlgIds;
    StartQuick();
    // As the program opens the instrument: every operation checks its queue.
    stack->Api().errorQueryDetect(live->session, 1);
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    Click(ChanSelDlgIds::kManual);
    Control<QLineEdit>(ChanSelDlgIds::kManualField)->setText("100:1o7");
    Ticks();
    Click(kCalTare);
    const Lines messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("Cal Failed,See Status panel\nInstrument reports error: ", 0), 0u)
        << messages[1];

    recorder.Clear();
    Control<QLineEdit>(ChanSelDlgIds::kManualField)->setText("100");
    const size_t mark = Mark();
    Click(kFmOn);
    const Lines logged = LoggedSince(mark);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "SOUR:FM ON,(@100)"), 1);
    EXPECT_EQ(Messages(), Lines{});
    EXPECT_TRUE(IsChecked(kFmOn));
    ExpectNoErrors();
}

}  // namespace
