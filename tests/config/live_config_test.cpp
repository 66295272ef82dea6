// The configuration panels live: the real driver and VISA libraries against
// the simulated instrument on 127.0.0.1; what the panels send reaches the
// simulator's log as the exact command texts, with the channel list.
#include <algorithm>
#include <memory>

#include "../measure/live_app_fixture.h"
#include "config_fixture.h"

namespace {

class LiveConfigTest : public LiveAppFixture<ConfigFixture> {
protected:
    // Selects channels 100 and 101 in the shown panel.
    void SelectTwo() {
        ClickChannel(0);
        ClickChannel(1);
        Ticks();
    }
    // What the simulator logged since mark, once it has read everything sent
    // before: a command returns as soon as it is written, a query's reply
    // only after the earlier commands were read (and logged).
    size_t Mark() {
        live->GetOperCondition();
        return stack->LogLines().size();
    }
    Lines LoggedSince(size_t mark) {
        live->GetOperCondition();
        Lines lines;
        const Lines log = stack->LogLines();
        for (size_t i = mark; i < log.size(); ++i)
            if (log[i] != kSyncQuery) lines.push_back(log[i]);
        return lines;
    }
    static constexpr const char* kSyncQuery = "STAT:OPER:COND?";

    // The simulator took everything: its error queue is empty.
    void ExpectNoErrors() {
        int32_t code = -1;
        const char* text = live->ErrorQuery(code);
        EXPECT_EQ(code, 0) << (text ? text : "");
    }
};

TEST_F(LiveConfigTest, InputOutputSendsReachTheSimulator) {
    StartLive();
    ASSERT_NE(Show(kIdmInputOutput), nullptr);
    SelectTwo();
    size_t mark = Mark();
    Click(IoDlgIds::kLowWagner);
    EXPECT_EQ(LoggedSince(mark), Lines{"INP:LOW WVOL,(@100,101)"});

    TypeEnter(IoDlgIds::kFilterFreq, "100");
    Click(IoDlgIds::kTypeAct);
    Click(IoDlgIds::kTtlTrig);
    Click(IoDlgIds::kTtlOn);
    Pick(IoDlgIds::kLine, "2");
    mark = Mark();
    Click(ConfigPanelDlgIds::kSendAll);
    const Lines sendAll = {
        "INP:FILT:LPAS:FREQ 100,(@100,101)",
        "INP:LOW WVOL,(@100,101)",
        "OUTP:TYPE ACTIVE,(@100,101)",
        "OUTP:TTLT:SOUR TRIG",
        "OUTP:TTLT2 ON",
    };
    EXPECT_EQ(LoggedSince(mark), sendAll);
    EXPECT_EQ(Messages(), Lines{});
    ExpectNoErrors();
}

TEST_F(LiveConfigTest, SenseFunctionSendsReachTheSimulator) {
    StartLive();
    ASSERT_NE(Show(kIdmSenseFunc), nullptr);
    SelectTwo();
    size_t mark = Mark();
    Pick(SfuncDlgIds::kVoltRange, "4");
    EXPECT_EQ(LoggedSince(mark), Lines{"FUNC:VOLT 4,(@100,101)"});

    Click(SfuncDlgIds::kTempTc);
    Pick(SfuncDlgIds::kSubType, "K");
    Pick(SfuncDlgIds::kTempRange, "AUTO");
    Click(SfuncDlgIds::kFuncFreq);
    mark = Mark();
    Click(ConfigPanelDlgIds::kSendAll);
    const Lines sendAll = {
        "FUNC:VOLT 4,(@100,101)",
        "SENS:FUNC:TEMP TC,K,(@100,101)",
        "SENS:FUNC:FREQ (@100,101)",
    };
    EXPECT_EQ(LoggedSince(mark), sendAll);
    EXPECT_EQ(Messages(), Lines{});
    ExpectNoErrors();
}

}  // namespace
