// The trigger panel in the program over the recorded instrument: what it reads
// when shown and on Synchronize, what each mouse and key action sends.
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "panels/trigger/coloured_group_box.h"
#include "panels/trigger/step_arrows.h"
#include "resources/app_ids.h"
#include "resources/string_table.h"
#include "resources/trigger_ids.h"
#include "trig_fixture.h"

namespace {

using Ids = std::vector<int>;
const std::string kTimerRange = "Trig timer value is out of range and cannot be set.";
const std::string kCountRange = "Trigger count is out of range!";

// Label indexes on the two knobs. The arm knob has no Timer position, so EXT and BUS sit one lower
// there, at 4 and 5, not 5 and 6. Positions 1 to 3 are the same on both, which is why tests also
// use kHold for the arm knob.
constexpr int kTtlt = 0, kScp = 1, kImm = 2, kHold = 3, kTimer = 4, kExt = 5, kBus = 6;
constexpr int kArmTtlt = 0, kArmExt = 4, kArmBus = 5;

// Scripts the instrument's answers, opens the panel over them and compares the whole list of what
// was sent, so an extra query fails a test as surely as a missing one. Tests of a single action
// therefore clear the list once the panel's own setup is done.
class TrigPanelTest : public TrigFixture {
protected:
    // The instrument's settings before the panel opens.
    void Script(const std::string& trig, const std::string& arm = "IMM") {
        instr.Answer("TRIG:SOUR?", trig);
        instr.Answer("ARM:SOUR?", arm);
        // The instrument answers in seconds and the field shows milliseconds, so 0.005 appears as
        // 5.
        instr.Answer("TRIG:TIMER?", "0.005");
        instr.Answer("TRIG:COUNT?", "3");
        instr.Answer("TRIG:TIMER:MODE?", "ASYN");
    }
    // The panel shown afresh over these settings (the program starts once).
    void Open(const std::string& trig, const std::string& arm = "IMM") {
        Script(trig, arm);
        if (!IsStarted()) Start();
        // Cleared before the panel opens, so its setup queries stay in the list; a test that wants
        // only its own actions clears it again.
        instr.ClearSent();
        OpenPanel();
    }
    void Synchronize() { Wnd()->OnCommand(kIdmSyncronize); }
    void ClickArrow(int id, bool up) {
        auto* arrows = Control<CStepArrows>(id);
        ASSERT_NE(arrows, nullptr);
        // The middle column, 2 pixels in from the top for up and from the last row for down: at a
        // height of 20 that is row 2 or row 17. Both points stay well away from the line between
        // the arrows.
        QTest::mouseClick(arrows, Qt::LeftButton, {},
                          QPoint(arrows->width() / 2, up ? 2 : arrows->height() - 3));
    }
    void Type(int id, const std::string& text, int key = Qt::Key_Return) {
        // The focus comes first, because moving it can reload a field and send a query. FocusField
        // then clears the list, so it holds only what the key causes.
        FocusField(id);
        Field(id)->setText(QString::fromStdString(text));
        QTest::keyClick(Field(id), static_cast<Qt::Key>(key));
    }

    // Text typed into a field and Enter: what is sent, shown and said.
    struct EnterCase {
        std::string typed;
        Lines sent;
        std::string shown;
        Lines messages;
    };
    void ExpectEnter(int id, const std::vector<EnterCase>& cases) {
        for (const EnterCase& c : cases) {
            SCOPED_TRACE(c.typed);
            // Messages add up over the cases, so they are cleared for each one; Type does the same
            // for the sent list.
            recorder.Clear();
            Type(id, c.typed);
            EXPECT_EQ(instr.Sent(), c.sent);
            EXPECT_EQ(FieldText(id), c.shown);
            EXPECT_EQ(Messages(), c.messages);
        }
    }
};

// The start of the panel's setup, in the order of sending. ARM:SOUR? follows only when the trigger
// source is TIM, and the timer mode comes last.
const Lines kSetup = {"real TRIG:TIMER?", "int TRIG:COUNT?", "str[256] TRIG:SOUR?"};
// Takes its first list by value and extends the copy, so a shared list such as kSetup stays as it
// is.
Lines With(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST_F(TrigPanelTest, ShownWithTheInstrumentsSettings) {
    struct Case {
        std::string trig, arm;
        Selectors selectors;
        Lines sent;
    };
    const std::string mode = "str[256] TRIG:TIMER:MODE?", arm = "str[256] ARM:SOUR?";
    // Only the TIM cases expect an arm query, so the others leave the arm answer empty. A line
    // outside 0 to 7 still puts the knob at TTLT and enables its switch, but the switch stays at
    // 0. An unknown source also leaves the knob at position 0, which is TTLT, yet with the line
    // switch disabled.
    const Case cases[] = {
        {"IMM", "", {kImm, false, 0, false, 0, false, 0}, With(kSetup, {mode})},
        {"BUS", "", {kBus, false, 0, false, 0, false, 0}, With(kSetup, {mode})},
        {"TTLT5", "", {kTtlt, true, 5, false, 0, false, 0}, With(kSetup, {mode})},
        // No line 9: the switch stays at line 0.
        {"TTLT9", "", {kTtlt, true, 0, false, 0, false, 0}, With(kSetup, {mode})},
        {"TIM", "EXT", {kTimer, false, 0, true, kArmExt, false, 0}, With(kSetup, {arm, mode})},
        {"TIM", "TTLT3", {kTimer, false, 0, true, kArmTtlt, true, 3}, With(kSetup, {arm, mode})},
        {"TIM", "TTLT8", {kTimer, false, 0, true, kArmTtlt, true, 0}, With(kSetup, {arm, mode})},
        {"NONSENSE", "", {kTtlt, false, 0, false, 0, false, 0}, With(kSetup, {mode})},
    };
    Script("IMM");
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trig + "/" + c.arm);
        Script(c.trig, c.arm);
        instr.ClearSent();
        // Opens the panel again over the new answers, and the full setup is expected each time.
        OpenPanel();
        EXPECT_EQ(State(), c.selectors);
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(FieldText(TrigDlgIds::kTimer), "5 ");  // 0.005 s, with the blank
        EXPECT_EQ(FieldText(TrigDlgIds::kCount), "3");
        EXPECT_TRUE(Control<QRadioButton>(TrigDlgIds::kAsyn)->isChecked());
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TrigPanelTest, SetupCutShortByAFailureLeavesConsistentSelectors) {
    Script("TIM", "TTLT3");
    Start();
    instr.ClearSent();
    // The source is the third query of the setup. Its failure ends the setup there, so neither the
    // arm source nor the timer mode is asked for, although TIM is scripted.
    instr.FailNext("TRIG:SOUR?");
    OpenPanel();
    EXPECT_EQ(instr.Sent(), With(kSetup, {RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // The knob never left TTLT: its line switch works, the arm side does not.
    EXPECT_EQ(State(), (Selectors{kTtlt, true, 0, false, 0, false, 0}));
}

TEST_F(TrigPanelTest, MouseChoicesSendTheirSources) {
    struct Step {
        // Tells both which selector to click and, through its class, how to click it.
        int selector;  // frame id
        int position;
    };
    struct Case {
        const char* what;
        std::string trig, arm;
        std::vector<Step> steps;
        Lines sent;
        Selectors after;
    };
    const Case cases[] = {
        {"Timer sends TIM, then the arm knob's source",
         "IMM",
         "",
         {{TrigDlgIds::kTrigSourceFrame, kTimer}},
         {"cmd TRIG:SOUR TIM", "cmd ARM:SOUR TTLT0"},
         {kTimer, false, 0, true, kArmTtlt, true, 0}},
        {"TTLT sends the line switch's line",
         "TTLT4",
         "",
         {{TrigDlgIds::kTrigSourceFrame, kHold}, {TrigDlgIds::kTrigSourceFrame, kTtlt}},
         {"cmd TRIG:SOUR HOLD", "cmd TRIG:SOUR TTLT4"},
         {kTtlt, true, 4, false, 0, false, 0}},
        {"a trigger line while the knob is at TTLT",
         "TTLT1",
         "",
         {{TrigDlgIds::kTrigLineFrame, 6}, {TrigDlgIds::kTrigLineFrame, 0}},
         {"cmd TRIG:SOUR TTLT6", "cmd TRIG:SOUR TTLT0"},
         {kTtlt, true, 0, false, 0, false, 0}},
        {"the line switch off TTLT ignores the mouse",
         "EXT",
         "",
         {{TrigDlgIds::kTrigLineFrame, 6}},
         {},
         {kExt, false, 0, false, 0, false, 0}},
        {"the arm knob off Timer ignores the mouse",
         "BUS",
         "",
         {{TrigDlgIds::kArmSourceFrame, kArmBus}},
         {},
         {kBus, false, 0, false, 0, false, 0}},
        {"arm sources",
         "TIM",
         "EXT",
         {{TrigDlgIds::kArmSourceFrame, kArmBus}, {TrigDlgIds::kArmSourceFrame, kArmTtlt}},
         {"cmd ARM:SOUR BUS", "cmd ARM:SOUR TTLT0"},
         {kTimer, false, 0, true, kArmTtlt, true, 0}},
        {"arm lines",
         "TIM",
         "TTLT3",
         {{TrigDlgIds::kArmLineFrame, 7}, {TrigDlgIds::kArmLineFrame, 4}},
         {"cmd ARM:SOUR TTLT7", "cmd ARM:SOUR TTLT4"},
         {kTimer, false, 0, true, kArmTtlt, true, 4}},
        {"leaving Timer disables the arm side",
         "TIM",
         "TTLT3",
         {{TrigDlgIds::kTrigSourceFrame, kScp}, {TrigDlgIds::kArmLineFrame, 6}},
         {"cmd TRIG:SOUR SCP"},
         {kScp, false, 0, false, kArmTtlt, false, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.trig, c.arm);
        instr.ClearSent();
        for (const Step& s : c.steps) {
            // Knobs and switches are both found as CDrawnSelector under their frame id. The cast
            // is null for a switch, which is clicked beside a tick and not on a label.
            if (auto* knob = qobject_cast<CRotarySelector*>(Control<CDrawnSelector>(s.selector)))
                ChooseOnKnob(knob, s.position);
            else
                ChooseOnSwitch(Control<CSlideSwitch>(s.selector), s.position);
        }
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(State(), c.after);
        EXPECT_TRUE(Messages().empty());
    }
}

TEST_F(TrigPanelTest, ArmSideIsDisabledBeforeTheTriggerSourceIsSent) {
    Open("TIM", "TTLT3");
    // Starts at true, so the test also fails if the message never comes.
    bool armOnAtSend = true;
    // The message comes up while the failed send is still being handled, which lets the callback
    // see the selectors as they were at that moment and not after the whole choice.
    recorder.OnMessage([&](const std::string&) {
        armOnAtSend = dlg->ArmKnob()->IsEnabled() || dlg->ArmLine()->IsEnabled();
    });
    instr.ClearSent();
    instr.FailNext("cmd TRIG:SOUR SCP");  // the report shows the state at the send
    ChooseOnKnob(dlg->TrigKnob(), kScp);
    // One command and its report: the failure is not followed by a second attempt.
    EXPECT_EQ(instr.Sent(), (Lines{"cmd TRIG:SOUR SCP", RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_FALSE(armOnAtSend);
    // A failure changes back nothing the operator set.
    EXPECT_EQ(State(), (Selectors{kScp, false, 0, false, kArmTtlt, false, 3}));
}

TEST_F(TrigPanelTest, AFailedTimerChoiceSendsNoArmSource) {
    Open("IMM");
    instr.ClearSent();
    instr.FailNext("cmd TRIG:SOUR TIM");
    ChooseOnKnob(dlg->TrigKnob(), kTimer);
    // When it succeeds, choosing Timer goes on to send the arm source, as the first case of
    // MouseChoicesSendTheirSources shows. A failed first command must end the choice before that.
    EXPECT_EQ(instr.Sent(), (Lines{"cmd TRIG:SOUR TIM", RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
}

TEST_F(TrigPanelTest, EnterAppliesTheTimerField) {
    Open("TIM", "IMM");
    // The field is in milliseconds and a k multiplies by 1000, while the command is in seconds: 5k
    // is 5000 ms and goes out as 5, 250 goes out as 0.25. Both limits, 0.1 and 6553.6, are
    // accepted, and the next values tried beyond them are refused. 7k is 7000 and so too large as
    // well. An accepted value is written back with a blank after it, a refused text without.
    ExpectEnter(TrigDlgIds::kTimer,
                {
                    {"5k", {"cmd TRIG:TIM 5"}, "5000 ", {}},
                    {"1 k", {"cmd TRIG:TIM 1"}, "1000 ", {}},
                    {"250", {"cmd TRIG:TIM 0.25"}, "250 ", {}},
                    {"6553.6", {"cmd TRIG:TIM 6.5536"}, "6553.6 ", {}},
                    {"0.1", {"cmd TRIG:TIM 0.0001"}, "0.1 ", {}},
                    // Out of range or no number: the message, nothing sent, the text kept.
                    {"0.05", {}, "0.05", {kTimerRange}},
                    {"6553.7", {}, "6553.7", {kTimerRange}},
                    {"7k", {}, "7k", {kTimerRange}},
                    {"soon", {}, "soon", {kTimerRange}},
                });
}

TEST_F(TrigPanelTest, EnterAndInfinityApplyTheCountField) {
    Open("TIM", "IMM");
    // The range is checked on the value as typed, before the fraction is cut: 12.7 goes out as 12,
    // but 65535.9 is refused although 65535 would fit. 0 and INF send the same command and differ
    // only in what the field shows afterwards. INF may have blanks around it and be in small
    // letters.
    ExpectEnter(TrigDlgIds::kCount,
                {
                    {"25", {"cmd TRIG:COUNT 25"}, "25 ", {}},
                    {"0", {"cmd TRIG:COUNT 0"}, "0 ", {}},
                    {"65535", {"cmd TRIG:COUNT 65535"}, "65535 ", {}},
                    // The whole part of the value checked is what goes and shows.
                    {"2e3", {"cmd TRIG:COUNT 2000"}, "2000 ", {}},
                    {"12.7", {"cmd TRIG:COUNT 12"}, "12 ", {}},
                    {"-0", {"cmd TRIG:COUNT 0"}, "0 ", {}},
                    {"65535.9", {}, "65535.9", {kCountRange}},
                    {" inf ", {"cmd TRIG:COUNT 0"}, "INF", {}},
                    {"70000", {}, "70000", {kCountRange}},
                    {"-1", {}, "-1", {kCountRange}},
                    // Neither a number nor INF would go out as the infinite count.
                    {"many", {}, "many", {kCountRange}},
                    {"", {}, "", {kCountRange}},
                });
    // The last case above left a message, which would otherwise still be there at the final check.
    recorder.Clear();
    FocusField(TrigDlgIds::kCount);
    // Never applied: the reload replaces it, and the button then sends 0 whatever the field holds.
    Field(TrigDlgIds::kCount)->setText("12");
    Click(TrigDlgIds::kInfinity);  // the field's reload on losing the focus comes first
    EXPECT_EQ(instr.Sent(), (Lines{"int TRIG:COUNT?", "cmd TRIG:COUNT 0"}));
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "INF");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TrigPanelTest, ArrowsStepTheFieldsAndApplyOnRelease) {
    struct Case {
        int field, arrows;
        std::string before;
        bool up;
        std::string after;
        Lines sent;
    };
    const int timer = TrigDlgIds::kTimer, timerArrows = TrigDlgIds::kTimerArrows;
    const int count = TrigDlgIds::kCount, countArrows = TrigDlgIds::kCountArrows;
    // A click moves the timer by 100 ms and stops at the limits: 6500 + 100 is above 6553.6, which
    // is used instead, and 50 - 100 ends at 0.1. The count moves by 1 from 1 to 65535, with INF
    // below 1, so 1 down gives INF and INF up gives 1. A typed 0 also steps down to INF. The
    // command goes out even when the step changed nothing.
    const Case cases[] = {
        {timer, timerArrows, "1000", true, "1100 ", {"cmd TRIG:TIM 1.1"}},
        {timer, timerArrows, "6500", true, "6553.6 ", {"cmd TRIG:TIM 6.5536"}},
        {timer, timerArrows, "50", false, "0.1 ", {"cmd TRIG:TIM 0.0001"}},
        {timer, timerArrows, "1000", false, "900 ", {"cmd TRIG:TIM 0.9"}},
        {count, countArrows, "5", true, "6 ", {"cmd TRIG:COUNT 6"}},
        {count, countArrows, "1", false, "INF", {"cmd TRIG:COUNT 0"}},
        {count, countArrows, "INF", true, "1 ", {"cmd TRIG:COUNT 1"}},
        // The down arrow does nothing at INF; letting go applies INF as shown.
        {count, countArrows, "INF", false, "INF", {"cmd TRIG:COUNT 0"}},
        {count, countArrows, "65535", true, "65535 ", {"cmd TRIG:COUNT 65535"}},
        {count, countArrows, "0", false, "INF", {"cmd TRIG:COUNT 0"}},
    };
    Open("TIM", "IMM");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + (c.up ? " up" : " down"));
        FocusField(c.field);
        // Put in after the focus move, so no reload overwrites it and the arrow steps from this
        // text.
        Field(c.field)->setText(QString::fromStdString(c.before));
        instr.ClearSent();
        ClickArrow(c.arrows, c.up);
        EXPECT_EQ(FieldText(c.field), c.after);
        EXPECT_EQ(instr.Sent(), c.sent);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TrigPanelTest, HeldArrowRepeatsAndAppliesOnceOnRelease) {
    Open("TIM", "IMM");
    FocusField(TrigDlgIds::kTimer);
    Field(TrigDlgIds::kTimer)->setText("100");
    auto* arrows = Control<CStepArrows>(TrigDlgIds::kTimerArrows);
    const QPoint up(arrows->width() / 2, 2);
    QTest::mousePress(arrows, Qt::LeftButton, {}, up);
    // The button stays down while events run, and the arrows repeat by themselves: 100, 200, 300,
    // 400.
    ASSERT_TRUE(RunUntil([&] { return FieldText(TrigDlgIds::kTimer) == "400 "; }));
    // Nothing may go out while the button is held, or the instrument would get each value in
    // between.
    EXPECT_TRUE(instr.Sent().empty());
    QTest::mouseRelease(arrows, Qt::LeftButton, {}, up);
    EXPECT_EQ(instr.Sent(), Lines{"cmd TRIG:TIM 0.4"});
}

TEST_F(TrigPanelTest, UpAndDownKeysInAFieldWorkItsArrows) {
    Open("TIM", "IMM");
    // Leaving the count field further down reloads it. This answer agrees with the 0 sent last, so
    // the instrument's count is the one the panel has set.
    instr.Answer("TRIG:COUNT?", "0");
    FocusField(TrigDlgIds::kCount);
    Field(TrigDlgIds::kCount)->setText("INF");
    QTest::keyClick(Field(TrigDlgIds::kCount), Qt::Key_Up);
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "1 ");
    QTest::keyClick(Field(TrigDlgIds::kCount), Qt::Key_Down);
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "INF");
    // Each key click is a press and a release, so each applies its own step, unlike a held mouse
    // button.
    EXPECT_EQ(instr.Sent(), (Lines{"cmd TRIG:COUNT 1", "cmd TRIG:COUNT 0"}));
    FocusField(TrigDlgIds::kTimer);
    QTest::keyClick(Field(TrigDlgIds::kTimer), Qt::Key_Up);
    // The timer field still holds the 5 from the setup, and one step of 100 ms makes it 105, sent
    // as 0.105 s.
    EXPECT_EQ(FieldText(TrigDlgIds::kTimer), "105 ");
    EXPECT_EQ(instr.Sent(), Lines{"cmd TRIG:TIM 0.105"});
}

TEST_F(TrigPanelTest, PressesAndFocusMovesReloadTheEditedField) {
    struct Case {
        const char* what;
        int field;
        std::function<void()> act;
        Lines sent;
        std::string shown;
    };
    // A field that loses the focus without Enter drops the typed 77 and asks the instrument again,
    // which gives 5 for the timer and 3 for the count, without the blank an applied value has. A
    // press on the bare panel or on a disabled switch does this too. The timer's arrows do not
    // take the focus, so in the last case the count keeps its 77 and only the timer command is
    // sent.
    const Case cases[] = {
        {"a press on the panel",
         TrigDlgIds::kTimer,
         [this] { ClickAt(Background()); },
         {"real TRIG:TIMER?"},
         "5"},
        // The reload on the press, the knob's choice after the release.
        {"a press on a knob",
         TrigDlgIds::kCount,
         [this] { ChooseOnKnob(dlg->ArmKnob(), kArmExt); },
         {"int TRIG:COUNT?", "cmd ARM:SOUR EXT"},
         "3"},
        {"a press on a disabled switch",
         TrigDlgIds::kTimer,
         [this] { ChooseOnSwitch(dlg->TrigLine(), 3); },
         {"real TRIG:TIMER?"},
         "5"},
        {"Tab",
         TrigDlgIds::kTimer,
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); },
         {"real TRIG:TIMER?"},
         "5"},
        {"a click on a radio button",
         TrigDlgIds::kCount,
         [this] { Click(TrigDlgIds::kSync); },
         {"int TRIG:COUNT?", "cmd TRIG:TIM:MODE SYNC"},
         "3"},
        {"the field's arrows keep the focus where it is",
         TrigDlgIds::kCount,
         [this] { ClickArrow(TrigDlgIds::kTimerArrows, true); },
         {"cmd TRIG:TIM 0.105"},
         "77"},
    };
    // TIM with EXT gives the cases both kinds of target they need: an enabled arm knob and a
    // disabled trigger line switch.
    Open("TIM", "EXT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FocusField(c.field);
        Field(c.field)->setText("77");
        // Known text for each case: 77 where the timer is the edited field, otherwise 5, from
        // which the arrow case steps to 105 and sends 0.105.
        Field(TrigDlgIds::kTimer)->setText(c.field == TrigDlgIds::kTimer ? "77" : "5");
        instr.ClearSent();
        c.act();
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(FieldText(c.field), c.shown);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TrigPanelTest, CursorOnTheHiddenApplyButtonKeepsTheTypedText) {
    Open("IMM");
    auto* apply = Control<QPushButton>(TrigDlgIds::kApplyTimer);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isVisible());
    // The real cursor is moved here, not the one behind the selectors' hook, so its place is kept
    // and put back.
    const QPoint away = QCursor::pos();
    // A hidden widget still has a geometry, so its centre can be mapped to the screen though
    // nothing is drawn there.
    QCursor::setPos(apply->mapToGlobal(apply->rect().center()));
    FocusField(TrigDlgIds::kTimer);
    Field(TrigDlgIds::kTimer)->setText("77");
    // Leaving the timer field would normally send TRIG:TIMER? and overwrite the 77. With the
    // cursor over the apply button, neither happens.
    Field(TrigDlgIds::kCount)->setFocus(Qt::TabFocusReason);
    QCursor::setPos(away);
    EXPECT_TRUE(instr.Sent().empty());
    EXPECT_EQ(FieldText(TrigDlgIds::kTimer), "77");
}

TEST_F(TrigPanelTest, AltHeldAsAFieldGainsTheFocusReloadsItAndGivesItUp) {
    Open("IMM");
    QWindow* window = Wnd()->windowHandle();
    dlg->TrigKnob()->setFocus(Qt::OtherFocusReason);
    Field(TrigDlgIds::kTimer)->setText("77");
    instr.ClearSent();
    // Pressed without a release, so Alt counts as held for everything up to the keyRelease below.
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    // The focus arrives without the field's access key. The field then reloads at once, 77
    // becoming 5, and passes the focus on to the dialog.
    Field(TrigDlgIds::kTimer)->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(instr.Sent(), Lines{"real TRIG:TIMER?"});
    EXPECT_EQ(FieldText(TrigDlgIds::kTimer), "5");
    EXPECT_EQ(QApplication::focusWidget(), dlg);
    // The field's own access key is how Alt reaches it: it stays.
    Field(TrigDlgIds::kCount)->setText("77");
    instr.ClearSent();
    // Alt+O is the count field's own key. The same held Alt must now neither reload the field nor
    // take the focus from it.
    QTest::keyClick(window, Qt::Key_O, Qt::AltModifier);
    // Ends the press begun above, so that Alt does not stay down after this test.
    QTest::keyRelease(window, Qt::Key_Alt);
    EXPECT_EQ(QApplication::focusWidget(), Field(TrigDlgIds::kCount));
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "77");
    EXPECT_TRUE(instr.Sent().empty());
}

TEST_F(TrigPanelTest, EveryControlHasAnAccessKeyAndATabStop) {
    struct Key {
        int key;
        int id;
    };
    // The trigger line switch comes last because its key needs the knob at TTLT, which disables
    // the arm knob and arm switch that R and M must reach first.
    const Key keys[] = {
        {Qt::Key_T, TrigDlgIds::kTrigSourceFrame},
        {Qt::Key_R, TrigDlgIds::kArmSourceFrame},
        {Qt::Key_M, TrigDlgIds::kArmLineFrame},
        {Qt::Key_I, TrigDlgIds::kTimer},
        {Qt::Key_O, TrigDlgIds::kCount},
        {Qt::Key_A, TrigDlgIds::kAsyn},
        {Qt::Key_Y, TrigDlgIds::kSync},
        {Qt::Key_L, TrigDlgIds::kTrigLineFrame},
    };
    // Timer with an arm line enables everything in the list except the trigger line switch.
    Open("TIM", "TTLT3");
    QWindow* window = Wnd()->windowHandle();
    for (const Key& k : keys) {
        SCOPED_TRACE(k.id);
        if (k.id == TrigDlgIds::kTrigLineFrame) {
            // The trigger line switch takes the focus while the knob is at TTLT.
            instr.Answer("TRIG:SOUR?", "TTLT2");
            Synchronize();
        }
        QTest::keyClick(window, static_cast<Qt::Key>(k.key), Qt::AltModifier);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Each control carries its id as its object name, in decimal digits.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::number(k.id));
    }
    // A push button's access key clicks it where the focus is.
    instr.ClearSent();
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    // Qt animates a button clicked through its shortcut, so the click itself comes a little later
    // and has to be waited for.
    EXPECT_TRUE(RunUntil([&] { return instr.Count("cmd TRIG:COUNT 0") == 1; }));
    EXPECT_EQ(FieldText(TrigDlgIds::kCount), "INF");
    // Tab walks the trigger model left to right, then the fields.
    Ids walked;
    // The focus starts on the trigger line switch, where the loop above left it. Six Tabs come
    // back to it and the seventh reaches the timer again, which shows that the order closes into a
    // ring. The two radio buttons take one stop between them.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(QApplication::focusWidget()->objectName().toInt());
    }
    // From the trigger line switch; the arm side is off while the trigger is a TTL line.
    EXPECT_EQ(walked,
              (Ids{TrigDlgIds::kTimer, TrigDlgIds::kSync, TrigDlgIds::kCount, TrigDlgIds::kInfinity,
                   TrigDlgIds::kTrigSourceFrame, TrigDlgIds::kTrigLineFrame, TrigDlgIds::kTimer}));
}

TEST_F(TrigPanelTest, KeysTurnTheKnobsAndMoveTheSwitches) {
    Open("TIM", "TTLT3");
    QWindow* window = Wnd()->windowHandle();
    instr.ClearSent();
    // The arm switch and arm knob go first, since the last key takes the trigger knob off Timer
    // and so disables them. Down moves the arm line from 3 to 4, Right turns the arm knob from
    // TTLT to SCP, and Left turns the trigger knob from Timer to HOLD.
    QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Delivers the queued choice before the next key, so that the commands go out in the order of
    // the keys.
    QApplication::processEvents();
    QTest::keyClick(window, Qt::Key_R, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QApplication::processEvents();
    QTest::keyClick(window, Qt::Key_T, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QApplication::processEvents();
    EXPECT_EQ(instr.Sent(),
              (Lines{"cmd ARM:SOUR TTLT4", "cmd ARM:SOUR SCP", "cmd TRIG:SOUR HOLD"}));
    // The disabled arm side keeps its positions, knob at 1 and switch at 4.
    EXPECT_EQ(State(), (Selectors{kHold, false, 0, false, 1, false, 4}));
}

TEST_F(TrigPanelTest, SynchronizeReadsTheInstrumentAgain) {
    struct Case {
        std::string trig, arm;
        Selectors after;
        Lines sent;
        std::string timer;
    };
    // A refresh asks for the sources first and these three last, whereas opening the panel starts
    // with the timer and the count.
    const Lines rest = {"real TRIG:TIMER?", "int TRIG:COUNT?", "str[256] TRIG:TIMER:MODE?"};
    const Lines trig = {"str[256] TRIG:SOUR?"},
                both = {"str[256] TRIG:SOUR?", "str[256] ARM:SOUR?"};
    // From TTLT6 (line switch at 6) with the arm knob left at BUS and its switch at 2.
    const Case cases[] = {
        {"TIM", "EXT", {kTimer, false, 6, true, kArmExt, false, 2}, With(both, rest), "250"},
        {"TIM", "TTLT3", {kTimer, false, 6, true, kArmTtlt, true, 3}, With(both, rest), "250"},
        {"TIM", " hold", {kTimer, false, 6, true, kHold, false, 2}, With(both, rest), "250"},
        {" scp ", "", {kScp, false, 6, false, kArmBus, false, 2}, With(trig, rest), "250"},
        {"ttlt1", "", {kTtlt, true, 1, false, kArmBus, false, 2}, With(trig, rest), "250"},
        // No such line: the refresh stops there.
        {"TTLT9", "", {kTtlt, true, 6, true, kArmBus, true, 2}, trig, "77"},
        {"TIM", "TTLT9", {kTimer, false, 6, true, kArmBus, true, 2}, both, "77"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trig + "/" + c.arm);
        // Opened anew for each case, so no case starts from what the one before it left.
        Open("TTLT6");
        // The arm side as a leftover the refresh must not take for the instrument's.
        dlg->ArmKnob()->SetEnabled(true);
        dlg->ArmKnob()->SetSelection(kArmBus);
        dlg->ArmLine()->SetEnabled(true);
        dlg->ArmLine()->SetPosition(2);
        Field(TrigDlgIds::kTimer)->setText("77");
        instr.Answer("TRIG:SOUR?", c.trig);
        instr.Answer("ARM:SOUR?", c.arm);
        instr.Answer("TRIG:TIMER?", "0.25");
        instr.Answer("TRIG:TIMER:MODE?", "sync");
        // Drops whatever the opening and the changes above have sent, leaving only the refresh.
        instr.ClearSent();
        Synchronize();
        EXPECT_EQ(State(), c.after);
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(FieldText(TrigDlgIds::kTimer), c.timer);  // no blank after a refresh
        // The mode is the last query, so SYNC shows only after a complete refresh; one that
        // stopped early leaves ASYN from the opening.
        EXPECT_EQ(Control<QRadioButton>(TrigDlgIds::kSync)->isChecked(), c.timer == "250");
    }
}

TEST_F(TrigPanelTest, TimerModeRadiosSendTheMode) {
    Open("TIM", "IMM");
    instr.ClearSent();
    Click(TrigDlgIds::kSync);
    // Armed for ASYN only: SYNC goes through without a report, and the one message belongs to the
    // second click.
    instr.FailNext("cmd TRIG:TIM:MODE ASYN");
    Click(TrigDlgIds::kAsyn);
    EXPECT_EQ(instr.Sent(), (Lines{"cmd TRIG:TIM:MODE SYNC", "cmd TRIG:TIM:MODE ASYN",
                                   RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
}

TEST_F(TrigPanelTest, LayoutHoldsEveryControlInsideTheDialogAndCaptionsInBlue) {
    Open("TIM", "TTLT3");
    EXPECT_EQ(dlg->size(), DluRect(0, 0, 361, 217).size());
    // The main window shows the whole panel.
    EXPECT_EQ(Wnd()->ClientArea()->size(), dlg->size());
    const Ids visible = {TrigDlgIds::kTitle,         TrigDlgIds::kTrigSourceFrame,
                         TrigDlgIds::kTrigLineFrame, TrigDlgIds::kArmSourceFrame,
                         TrigDlgIds::kArmLineFrame,  TrigDlgIds::kTimerGroup,
                         TrigDlgIds::kCountGroup};
    std::vector<QRect> rects;
    // Each frame is compared with those already collected, so every pair is checked once, 21 pairs
    // for the seven frames.
    for (int id : visible) {
        auto* w = Control<QWidget>(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(dlg->rect().contains(w->geometry())) << id;
        for (const QRect& r : rects) EXPECT_FALSE(r.intersects(w->geometry())) << id;
        rects.push_back(w->geometry());
    }
    // The fields and buttons sit inside their groups, the hidden ones hidden.
    for (int id :
         {TrigDlgIds::kTimer, TrigDlgIds::kTimerArrows, TrigDlgIds::kAsyn, TrigDlgIds::kSync,
          TrigDlgIds::kCount, TrigDlgIds::kCountArrows, TrigDlgIds::kInfinity}) {
        auto* w = Control<QWidget>(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(w->isVisible()) << id;
        // A geometry is relative to the parent widget, so each control is held against its own
        // parent and not the dialog.
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << id;
    }
    for (int id : {TrigDlgIds::kApplyTimer, TrigDlgIds::kApplyCount, TrigDlgIds::kQuery})
        EXPECT_FALSE(Control<QWidget>(id)->isVisible()) << id;
    for (int id : {TrigDlgIds::kTimerGroup, TrigDlgIds::kCountGroup}) {
        auto* group = Control<CColouredGroupBox>(id);
        const QImage image = group->grab().toImage();
        // The caption's pixels (smoothed text) are blue, never grey or black.
        int blue = 0, dark = 0;
        // Only the top rows, one font height deep, are scanned: the caption stands there, and text
        // further down would add dark pixels.
        for (int y = 0; y < group->fontMetrics().height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // Smoothing blends the letters' edges with the ground, so the limits are loose:
                // blue mixed half and half with a 192 grey is about (96, 96, 223) and still
                // counts. Paler edge pixels count as neither blue nor dark.
                blue += p.blue() > 150 && p.red() < 100 && p.green() < 100;
                dark += p.blue() < 100 && p.red() < 100 && p.green() < 100;
            }
        EXPECT_GT(blue, 20) << id;
        EXPECT_EQ(dark, 0) << id;
    }
    // The framed controls keep the dialog's colours.
    EXPECT_NE(Field(TrigDlgIds::kTimer)->palette().color(QPalette::Text), QColor(0, 0, 255));
}

}  // namespace
