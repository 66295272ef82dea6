// The configuration panels live: the real driver and VISA libraries against
// the simulated instrument on 127.0.0.1; what the panels send reaches the
// simulator's log as the exact command texts, with the channel list.
#include "live_config_fixture.h"

namespace {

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
