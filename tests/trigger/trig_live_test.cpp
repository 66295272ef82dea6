// The trigger panel live: the mouse and keys on the real dialog reach the
// simulated instrument through our driver and VISA libraries, and the panel
// shows what another client changed once it is synchronised.
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <string>
#include <vector>

#include "live_app_fixture.h"
#include "resources/app_ids.h"
#include "resources/trigger_ids.h"
#include "sim_client.h"
#include "trig_fixture.h"

namespace {

class TrigLiveTest : public LiveAppFixture<TrigFixture> {
protected:
    // The lines the simulator received since the last call, once a query of
    // the panel's own connection has come back (earlier commands are logged
    // by then).
    std::vector<std::string> Received() {
        live->GetOperCondition();
        const std::vector<std::string> all = stack->LogLines();
        std::vector<std::string> fresh(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        fresh.pop_back();  // the query just made
        return fresh;
    }
    std::string NextError() { return live->QueryString("SYST:ERR?"); }

private:
    size_t seen_ = 0;
};

TEST_F(TrigLiveTest, EverySettingReachesTheInstrumentAsItsText) {
    StartLive();
    OpenPanel();
    Received();
    CRotarySelector* trig = dlg->TrigKnob();
    CRotarySelector* arm = dlg->ArmKnob();

    struct Step {
        std::function<void()> act;
        Lines received;
    };
    auto type = [this](int id, const char* text) {
        Field(id)->setFocus(Qt::OtherFocusReason);
        Field(id)->setText(text);
        QTest::keyClick(Field(id), Qt::Key_Return);
    };
    const Step steps[] = {
        {[&] { ChooseOnKnob(trig, 1); }, {"TRIG:SOUR SCP"}},
        {[&] { ChooseOnKnob(trig, 2); }, {"TRIG:SOUR IMM"}},
        {[&] { ChooseOnKnob(trig, 3); }, {"TRIG:SOUR HOLD"}},
        {[&] { ChooseOnKnob(trig, 5); }, {"TRIG:SOUR EXT"}},
        {[&] { ChooseOnKnob(trig, 6); }, {"TRIG:SOUR BUS"}},
        {[&] { ChooseOnKnob(trig, 0); }, {"TRIG:SOUR TTLT0"}},
        {[&] { ChooseOnSwitch(dlg->TrigLine(), 5); }, {"TRIG:SOUR TTLT5"}},
        {[&] { ChooseOnSwitch(dlg->TrigLine(), 7); }, {"TRIG:SOUR TTLT7"}},
        {[&] { ChooseOnKnob(trig, 4); }, {"TRIG:SOUR TIM", "ARM:SOUR TTLT0"}},
        {[&] { ChooseOnSwitch(dlg->ArmLine(), 6); }, {"ARM:SOUR TTLT6"}},
        {[&] { ChooseOnKnob(arm, 1); }, {"ARM:SOUR SCP"}},
        {[&] { ChooseOnKnob(arm, 2); }, {"ARM:SOUR IMM"}},
        {[&] { ChooseOnKnob(arm, 3); }, {"ARM:SOUR HOLD"}},
        {[&] { ChooseOnKnob(arm, 4); }, {"ARM:SOUR EXT"}},
        {[&] { ChooseOnKnob(arm, 5); }, {"ARM:SOUR BUS"}},
        {[&] { type(TrigDlgIds::kTimer, "5k"); }, {"TRIG:TIM 5"}},
        {[&] { type(TrigDlgIds::kTimer, "0.1"); }, {"TRIG:TIM 0.0001"}},
        // Leaving the timer field reloads it.
        {[&] { type(TrigDlgIds::kCount, "25"); }, {"TRIG:TIMER?", "TRIG:COUNT 25"}},
        {[&] { Click(TrigDlgIds::kInfinity); }, {"TRIG:COUNT?", "TRIG:COUNT 0"}},
        {[&] { Click(TrigDlgIds::kSync); }, {"TRIG:TIM:MODE SYNC"}},
        {[&] { Click(TrigDlgIds::kAsyn); }, {"TRIG:TIM:MODE ASYN"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.received.back());
        s.act();
        EXPECT_EQ(Received(), s.received);
        EXPECT_EQ(NextError(), "0,\"No error\"");
        Received();
    }
    EXPECT_TRUE(Messages().empty());

    // Read back, the instrument holds what the panel shows.
    Wnd()->OnCommand(kIdmSyncronize);
    EXPECT_EQ(Received(),
              (Lines{"TRIG:SOUR?", "ARM:SOUR?", "TRIG:TIMER?", "TRIG:COUNT?", "TRIG:TIMER:MODE?"}));
    EXPECT_EQ(State(), (Selectors{4, false, 7, true, 5, false, 6}));
    EXPECT_EQ(FieldText(TrigDlgIds::kTimer), "0.1");
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "INF");
    EXPECT_TRUE(Control<QRadioButton>(TrigDlgIds::kAsyn)->isChecked());
}

TEST_F(TrigLiveTest, SynchronizeShowsAChangeMadeBehindThePanel) {
    StartLive();
    OpenPanel();
    EXPECT_EQ(State().armOn, false);
    // Another client of the same instrument changes every setting.
    SimClient aside(stack->Sim().Port());
    ASSERT_EQ(aside.Ask("TRIG:SOUR TIM;:ARM:SOUR TTLT6;:TRIG:TIM 0.25;:TRIG:COUNT 9;"
                        ":TRIG:TIM:MODE SYNC;*OPC?"),
              "1");
    // Until then the panel keeps what it read.
    EXPECT_NE(FieldText(TrigDlgIds::kCount), "9");
    Wnd()->OnCommand(kIdmSyncronize);
    EXPECT_EQ(State(), (Selectors{4, false, 0, true, 0, true, 6}));
    EXPECT_EQ(FieldText(TrigDlgIds::kTimer), "250");
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "9");
    EXPECT_TRUE(Control<QRadioButton>(TrigDlgIds::kSync)->isChecked());

    // Another client's INF reads back as the infinite count.
    ASSERT_EQ(aside.Ask("TRIG:COUNT INF;*OPC?"), "1");
    Wnd()->OnCommand(kIdmSyncronize);
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "INF");
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
