// The sense function panel over the recorded instrument: the range texts by
// position, the companion rules (a choice is sent once its companions are
// chosen) and "Send All" in its order.
#include <functional>

#include "config_fixture.h"
#include "panels/config/sfunc_obj.h"

namespace {

using namespace SfuncDlgIds;

// Saved choices are list positions and button choices held in the panel's object, which outlives a
// panel switch. The tests drive the controls and compare the commands recorded.
class SfuncTest : public ConfigFixture {
protected:
    // Finds the object by its title, loaded from string resource 122; null if none matches, and
    // the callers do not check.
    CSfuncObj* Obj() const { return qobject_cast<CSfuncObj*>(App()->FindObject(LoadString(122))); }
    void Fresh() {
        // Emptied before Show so the controls start without a choice. This matters for the
        // companion rules, where one left-over choice would complete a command early.
        Obj()->values = SfuncValues{};
        ASSERT_NE(Show(kIdmSenseFunc), nullptr);
        Ticks();
        instr.ClearSent();
        recorder.Clear();
    }
};

// AUTO is sent by leaving the range argument out, so only the channel list remains.
TEST_F(SfuncTest, RangeTextsByPosition) {
    StartWithChannel100(kIdmSenseFunc);
    const struct {
        const char* item;
        const char* sent;
    } cases[] = {
        {".0625", "cmd FUNC:VOLT .0625,(@100)"}, {".25", "cmd FUNC:VOLT .25,(@100)"},
        {"1", "cmd FUNC:VOLT 1,(@100)"},         {"4", "cmd FUNC:VOLT 4,(@100)"},
        {"16", "cmd FUNC:VOLT 16,(@100)"},       {"AUTO", "cmd FUNC:VOLT (@100)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        instr.ClearSent();
        Pick(kVoltRange, c.item);
        EXPECT_EQ(instr.Sent(), Lines{c.sent});
    }
    // The rows share one panel without a reset, so the saved position is that of the last pick:
    // AUTO, the sixth item, is 5.
    EXPECT_EQ(Obj()->values.voltRange, 5);
}

struct SfuncCase {
    const char* what;
    std::function<void()> act;
    Lines sent;
};

// A command goes out only when the last missing part is chosen, whichever part that is. The rows
// try different orders, and the expected lists show that the earlier steps sent nothing.
TEST_F(SfuncTest, ChoicesWaitForTheirCompanions) {
    StartWithChannel100(kIdmSenseFunc);
    const SfuncCase cases[] = {
        {"excitation without a range: nothing", [&] { Click(kExciteMax); }, {}},
        {"Max, then range 4",
         [&] {
             // The click alone is silent, as the row above shows; the range supplies the missing
             // argument and sends.
             Click(kExciteMax);
             Pick(kResRange, "4");
         },
         {"cmd SENS:FUNC:RES MAX,4,(@100)"}},
        {"range, then Min",
         [&] {
             Pick(kResRange, ".25");
             Click(kExciteMin);
         },
         {"cmd SENS:FUNC:RES MIN,.25,(@100)"}},
        {"a bridge without a range: nothing", [&] { Click(BridgeId(7)); }, {}},
        {"Q350, then strain range 16",
         [&] {
             // Bridges are addressed by index: 7 gives Q350 and 8 gives USER. The name becomes
             // part of the command itself, not an argument.
             Click(BridgeId(7));
             Pick(kStrRange, "16");
         },
         {"cmd SENS:FUNC:STRAIN:Q350 16,(@100)"}},
        {"strain range AUTO, then USER",
         [&] {
             // AUTO counts as a chosen range although it adds no argument, so the bridge click
             // finds its companion and sends.
             Pick(kStrRange, "AUTO");
             Click(BridgeId(8));
         },
         {"cmd SENS:FUNC:STRAIN:USER (@100)"}},
        {"sub-type and range without a type: nothing",
         [&] {
             // Two of the three parts are not enough: without a type there is no command to build.
             Pick(kSubType, "J");
             Pick(kTempRange, "4");
         },
         {}},
        {"a type with its sub-type and range",
         [&] {
             Pick(kSubType, "J");
             Pick(kTempRange, "4");
             Click(kTempTc);
         },
         {"cmd SENS:FUNC:TEMP TC,J,4,(@100)"}},
        {"type first, the range completes it",
         [&] {
             // The type and 85 wait for the range. AUTO completes them, yet the command ends after
             // 85.
             Click(kTempRtd);
             Pick(kSubType, "85");
             Pick(kTempRange, "AUTO");
         },
         {"cmd SENS:FUNC:TEMP RTD,85,(@100)"}},
        {"a sub-type change with type and range",
         [&] {
             // 10000 completes the set and sends; 2250 then replaces one part of a complete set,
             // which sends again with the same type and range.
             Click(kTempTher);
             Pick(kTempRange, "1");
             Pick(kSubType, "10000");
             Pick(kSubType, "2250");
         },
         {"cmd SENS:FUNC:TEMP THER,10000,1,(@100)", "cmd SENS:FUNC:TEMP THER,2250,1,(@100)"}},
        {"COND FREQ TOT",
         [&] {
             // These have no companions, so each click sends at once.
             Click(kFuncCond);
             Click(kFuncFreq);
             Click(kFuncTot);
         },
         {"cmd SENS:FUNC:COND (@100)", "cmd SENS:FUNC:FREQ (@100)", "cmd SENS:FUNC:TOT (@100)"}},
    };
    for (const SfuncCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.act();
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), Lines{});
    }
}

// The order sent is fixed by the panel, not by the order of choosing: voltage, temperature,
// function, strain, then resistance.
TEST_F(SfuncTest, SendAllInItsOrder) {
    const struct {
        const char* what;
        std::function<void()> act;
        Lines sent;
    } cases[] = {
        {"THER, 5000, AUTO",
         [&] {
             Click(kTempTher);
             Pick(kSubType, "5000");
             Pick(kTempRange, "AUTO");
         },
         {"cmd SENS:FUNC:TEMP THER,5000,(@100)"}},
        {"RTD and TOT",
         [&] {
             // RTD lacks its sub-type and range, so "Send All" passes over it without a message
             // and sends only TOT.
             Click(kTempRtd);
             Click(kFuncTot);
         },
         {"cmd SENS:FUNC:TOT (@100)"}},
        {"everything, chosen in another order",
         [&] {
             // Chosen almost in reverse of the expected commands, so sending in the order of
             // choosing would fail the comparison.
             Pick(kResRange, "1");
             Click(kExciteMin);
             Click(BridgeId(0));
             Pick(kStrRange, ".0625");
             Click(kFuncCond);
             Pick(kSubType, "T");
             Pick(kTempRange, "16");
             Click(kTempTc);
             Pick(kVoltRange, ".25");
         },
         {"cmd FUNC:VOLT .25,(@100)", "cmd SENS:FUNC:TEMP TC,T,16,(@100)",
          "cmd SENS:FUNC:COND (@100)", "cmd SENS:FUNC:STRAIN:FBEN .0625,(@100)",
          "cmd SENS:FUNC:RES MIN,1,(@100)"}},
    };
    StartWithChannel100(kIdmSenseFunc);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.act();
        // The choices sent their own commands as they were completed; only those of "Send All" are
        // to be compared.
        instr.ClearSent();
        Click(ConfigPanelDlgIds::kSendAll);
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), Lines{});
    }
}

// Nothing ticks between Show and the checks, so showing the panel must itself restore the choices.
// EEXT has no type and was never sent, but it is saved and shown again all the same.
TEST_F(SfuncTest, TotIsCheckedAgainAfterAPanelSwitch) {
    StartWithChannel100(kIdmSenseFunc);
    Click(kFuncTot);
    Pick(kSubType, "EEXT");
    ShowPanel(kIdmStatus);
    ASSERT_NE(Show(kIdmSenseFunc), nullptr);
    EXPECT_TRUE(IsChecked(kFuncTot));
    EXPECT_FALSE(IsChecked(kFuncCond));
    EXPECT_EQ(ListText(kSubType), "EEXT");
    EXPECT_EQ(ListText(kResRange), "");
}

// Goes through three states in order: nothing selected before the first tick, controls disabled by
// the tick, then a channel selected and a command refused.
TEST_F(SfuncTest, NothingSelectedOrRefusedLeavesTheControlEmpty) {
    Start();
    ASSERT_NE(Show(kIdmSenseFunc), nullptr);
    instr.ClearSent();
    // Before the first tick the controls are enabled, with nothing selected.
    Pick(kVoltRange, "4");
    EXPECT_EQ(Messages(), Lines{kNoChannels});
    EXPECT_EQ(ListText(kVoltRange), "");
    // The pick is undone in the saved values too; otherwise a later "Send All" would send a range
    // that was never accepted.
    EXPECT_EQ(Obj()->values.voltRange, kNoChoice);
    EXPECT_EQ(instr.Sent(), Lines{});
    // The next tick disables every value control and "Send All".
    Ticks();
    // A sample of lists, buttons and "Send All", looked up as plain QWidget because their classes
    // differ.
    for (int id :
         {kVoltRange, kSubType, kTempTc, kFuncFreq, BridgeId(4), ConfigPanelDlgIds::kSendAll})
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;

    ClickChannel(4);
    Ticks();
    // Removes the no-channels message from the first part, so that only the failure text is
    // compared below.
    recorder.Clear();
    Click(BridgeId(2));
    // Index 2 is the FPO bridge and position 4 is channel 104. The bridge click sent nothing, so
    // the range pick is the command that fails.
    instr.FailNext("SENS:FUNC:STRAIN:FPO 1,(@104)");
    Pick(kStrRange, "1");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // The range that was used is cleared; the bridge stays.
    EXPECT_EQ(ListText(kStrRange), "");
    EXPECT_EQ(Obj()->values.strRange, kNoChoice);
    EXPECT_TRUE(IsChecked(BridgeId(2)));
    instr.ClearSent();
    // The bridge is still chosen but has lost its range, so it is incomplete again and nothing is
    // sent.
    Click(ConfigPanelDlgIds::kSendAll);
    EXPECT_EQ(instr.Sent(), Lines{});
}

}  // namespace
