// What every configuration panel does, shown through the input/output panel:
// the selection and the values survive a panel switch, the value controls
// follow the selection count, a refused command is cleared and left out of
// "Send All", Synchronize is unavailable while the panel is shown.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

#include <string>
#include <vector>

#include <algorithm>
#include <utility>
#include <vector>

#include "config_fixture.h"
#include "panels/config/config_panel_obj.h"
#include "panels/config/io_obj.h"

namespace {

using namespace IoDlgIds;

// Each test works the running program as the operator would and then compares the controls on
// screen, the saved object that Obj() finds, and the commands recorded by instr. The saved object
// outlives the dialog, so leaving a panel and showing it again proves what was stored and
// refilled. A changed selection reaches the value controls only at a tick, so the tests tick after
// choosing channels and before relying on those controls.
class CommonPatternTest : public ConfigFixture {
protected:
    // The object is looked up by its title, string 119, on each call; the cast gives null for an
    // object of another type.
    CIoObj* Obj() const { return qobject_cast<CIoObj*>(App()->FindObject(LoadString(119))); }
    bool Box(int k) const { return Control<QCheckBox>(ChanSelDlgIds::CheckBoxId(k))->isChecked(); }
    // A failed ASSERT here ends only this helper, not the test that called it. The ticks at the
    // end let the sub-panel settle before anything is compared.
    void SwitchAwayAndBack() {
        ShowPanel(kIdmMainPanel);
        ASSERT_NE(Show(kIdmInputOutput), nullptr);
        Ticks();
    }
};

TEST_F(CommonPatternTest, SwitchingAwayAndBackRestoresEverything) {
    Start();
    ASSERT_NE(Show(kIdmInputOutput), nullptr);
    Click(ChanSelDlgIds::BankButtonId(2));  // bank 116-123
    // Bank 2 starts at 100 + 2 * 8 = 116, so positions 1 and 6 are channels 117 and 122, the list
    // expected after the switch.
    ClickChannel(1);
    ClickChannel(6);
    // Pick and TypeEnter assert that their list is enabled, so the selection has to reach the
    // value controls first.
    Ticks();
    TypeEnter(kFilterFreq, "2 kHz");
    Pick(kGain, "MIN");
    Click(kFilterOff);
    Click(kLowWagner);
    Click(kInPolInv);
    Click(kCurrAmplMax);
    Click(kCurrOn);
    Click(kOutPolNorm);
    Pick(kVoltAmpl, "2");
    Click(kTypePass);
    Click(kTtlFtr);
    Click(kTtlOff);
    Pick(kLine, "4");
    // A refused command would have cleared its control, and the comparison after the switch would
    // then fail for the wrong reason.
    ASSERT_EQ(Messages(), Lines{});

    SwitchAwayAndBack();
    EXPECT_EQ(Dlg()->ChanSel()->Mode(), ChanSelMode::MultipleChannels);
    // BankStart() counts channels from the first one, not banks: 16 / 8 gives bank 2.
    EXPECT_EQ(Dlg()->ChanSel()->BankStart() / 8, 2);
    EXPECT_TRUE(Radio(ChanSelDlgIds::BankButtonId(2))->isChecked());
    for (int k = 0; k < 8; ++k) EXPECT_EQ(Box(k), k == 1 || k == 6) << k;
    EXPECT_STREQ(Dlg()->ChanSel()->GetChannelList(), "117,122");
    EXPECT_EQ(ListText(kFilterFreq), "2 kHz");
    EXPECT_EQ(ListText(kGain), "MIN");
    EXPECT_EQ(ListText(kVoltAmpl), "2");
    EXPECT_EQ(ListText(kLine), "4");
    for (int id : {kFilterOff, kLowWagner, kInPolInv, kCurrAmplMax, kCurrOn, kOutPolNorm, kTypePass,
                   kTtlFtr, kTtlOff})
        EXPECT_TRUE(IsChecked(id)) << id;
    // The partners of the buttons chosen above must stay off, so a panel that comes back with its
    // first choices, or with both of a pair checked, is caught.
    for (int id : {kFilterOn, kLowFloat, kInPolNorm, kCurrAmplMin, kCurrOff, kOutPolInv, kTypeAct,
                   kTtlTrig, kTtlScp, kTtlAlg, kTtlOn})
        EXPECT_FALSE(IsChecked(id)) << id;

    // Manual entry and its text come back too.
    Click(ChanSelDlgIds::kManual);
    Control<QLineEdit>(ChanSelDlgIds::kManualField)->setText("105,110:112");
    Ticks();
    SwitchAwayAndBack();
    EXPECT_EQ(Dlg()->ChanSel()->Mode(), ChanSelMode::ManualEntry);
    EXPECT_EQ(Control<QLineEdit>(ChanSelDlgIds::kManualField)->text(), "105,110:112");
    EXPECT_STREQ(Dlg()->ChanSel()->GetChannelList(), "105,110:112");
    EXPECT_EQ(Obj()->chanSel.mode, ChanSelMode::ManualEntry);
    // Manual entry does not lose the bank chosen before it: bank 2 is still kept as index 2 * 8 =
    // 16.
    EXPECT_EQ(Obj()->chanSel.channelIndex, 16);
}

TEST_F(CommonPatternTest, ValueControlsFollowTheSelectionAtTheNextTick) {
    Start();
    ASSERT_NE(Show(kIdmInputOutput), nullptr);
    const int controls[] = {kFilterFreq, kGain,      kVoltAmpl,    kLine,    kFilterOn,
                            kLowWagner,  kInPolNorm, kCurrAmplMax, kCurrOff, kOutPolInv,
                            kTypePass,   kTtlAlg,    kTtlOn};
    auto enabled = [&](bool expected) {
        for (int id : controls) EXPECT_EQ(Control<QWidget>(id)->isEnabled(), expected) << id;
        // "Send All" is not among them in this panel.
        EXPECT_TRUE(Control<QWidget>(ConfigPanelDlgIds::kSendAll)->isEnabled());
    };
    enabled(true);  // until the first tick
    Wnd()->OnTick();
    enabled(false);
    ClickChannel(3);
    // The click alone enables nothing; the selection count takes effect at the tick that follows.
    enabled(false);
    Wnd()->OnTick();
    enabled(true);
    // A second click on the same box unchecks it, so the count goes from one back to zero.
    ClickChannel(3);
    Wnd()->OnTick();
    enabled(false);
}

// A field that waits for a selection looks disabled, as its label does: the
// operator sees why typing does nothing. Both look enabled again once a
// channel is chosen.
TEST_F(CommonPatternTest, DisabledFieldsAndTheirLabelsLookDisabled) {
    // The colour inside an empty field, and the darkest pixel of a label.
    auto inside = [](QWidget* field) {
        // Grabbing the widget tests what is really painted, not just the enabled flag or the
        // palette.
        const QImage image = field->grab().toImage();
        // The centre pixel is the background only while the field is empty; text there could be
        // hit instead.
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    auto darkest = [](QWidget* label) {
        const QImage image = label->grab().toImage();
        // Starting from white, the minimum ends at the darkest grey found, which for a label is
        // the core of its letters.
        int dark = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    };
    Start();
    for (int menu : {kIdmInputOutput, kIdmSense, kIdmSourceCalMisc}) {
        SCOPED_TRACE(menu);
        ASSERT_NE(Show(menu), nullptr);
        Ticks();
        std::vector<std::pair<QLabel*, QLineEdit*>> waiting;
        for (QLabel* label : Dlg()->findChildren<QLabel*>()) {
            QWidget* buddy = label->buddy();
            // A label may belong to a list, whose inner line edit is the field to look at. A list
            // that can't be edited has none, and the null pointer is dropped by the test below.
            if (auto* list = qobject_cast<QComboBox*>(buddy)) buddy = list->lineEdit();
            auto* field = qobject_cast<QLineEdit*>(buddy);
            if (field && !field->isEnabled()) waiting.emplace_back(label, field);
        }
        // Without a field to check, the loops below would pass having proved nothing.
        ASSERT_FALSE(waiting.empty());
        for (const auto& [label, field] : waiting) {
            const std::string name = label->text().toStdString();
            EXPECT_EQ(inside(field), QColor(192, 192, 192)) << name;
            // Greyed letters stay at 100 or lighter and enabled ones must reach 40 or darker. The
            // gap between the limits leaves room for smoothed edges while still telling the two
            // looks apart.
            EXPECT_GE(darkest(label), 100) << name;
        }
        ClickChannel(0);
        Ticks();
        for (const auto& [label, field] : waiting) {
            const std::string name = label->text().toStdString();
            ASSERT_TRUE(field->isEnabled()) << name;
            EXPECT_EQ(inside(field), QColor(Qt::white)) << name;
            EXPECT_LE(darkest(label), 40) << name;
        }
        ClickChannel(0);
        Ticks();
    }
}

TEST_F(CommonPatternTest, ARefusedCommandIsClearedAndLeftOutOfSendAll) {
    StartWithChannel100(kIdmInputOutput);
    Click(kCurrOn);
    // The failure is armed before the click because the click sends its command at once.
    instr.FailNext("OUTP:POL INV,(@100)");
    Click(kOutPolInv);
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // Neither button of the pair is left checked: a refusal goes to "no choice", not to the
    // opposite value.
    EXPECT_FALSE(IsChecked(kOutPolInv));
    EXPECT_FALSE(IsChecked(kOutPolNorm));
    EXPECT_EQ(Obj()->values.outPolarity, kNoChoice);
    instr.FailNext("OUTP:VOLT:AMPL 1,(@100)");
    Pick(kVoltAmpl, "1");
    Reported();
    EXPECT_EQ(ListText(kVoltAmpl), "");
    EXPECT_EQ(Obj()->values.voltAmpl, "");

    instr.ClearSent();
    recorder.Clear();
    Click(ConfigPanelDlgIds::kSendAll);
    // The refused polarity and voltage were emptied in the saved values too, so the current state
    // is the only setting left to send.
    EXPECT_EQ(instr.Sent(), Lines{"cmd OUTP:CURR ON,(@100)"});
    EXPECT_EQ(Messages(), Lines{});
}

TEST_F(CommonPatternTest, SendAllStopsAtTheFirstFailureAndClearsNothing) {
    StartWithChannel100(kIdmInputOutput);
    Click(kFilterOn);
    Click(kLowFloat);
    Click(kCurrOff);
    instr.ClearSent();
    instr.FailNext("INP:LOW FLO,(@100)");
    Click(ConfigPanelDlgIds::kSendAll);
    Reported();
    // The filter state goes out, the low setting fails and is reported, and the current state that
    // would follow is never sent.
    EXPECT_EQ(instr.Sent(), (Lines{"cmd INP:FILT:STATE ON,(@100)", "cmd INP:LOW FLO,(@100)",
                                   RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // Unlike a refusal of a single control, a failure in "Send All" keeps the choices, so the
    // operator can send them again.
    for (int id : {kFilterOn, kLowFloat, kCurrOff}) EXPECT_TRUE(IsChecked(id)) << id;
    EXPECT_EQ(Obj()->values.low, 0);
}

TEST_F(CommonPatternTest, SendAllWithNothingSelectedChangesNothing) {
    StartWithChannel100(kIdmInputOutput);
    Click(kFilterOn);
    TypeEnter(kGain, "MAX");
    ClickChannel(0);  // nothing selected now
    Ticks();
    instr.ClearSent();
    Click(ConfigPanelDlgIds::kSendAll);
    EXPECT_EQ(Messages(), Lines{kNoChannels});
    EXPECT_EQ(instr.Sent(), Lines{});
    EXPECT_TRUE(IsChecked(kFilterOn));
    EXPECT_EQ(ListText(kGain), "MAX");
    // The saved number is the button's place in its pair, so 0 stands for ON here.
    EXPECT_EQ(Obj()->values.filterState, 0);
    EXPECT_EQ(Obj()->values.gain, "MAX");
}

TEST_F(CommonPatternTest, SyncronizeIsUnavailableWhileShown) {
    Start();
    ShowPanel(kIdmStatus);
    QAction* sync = Wnd()->Action(kIdmSyncronize);
    ASSERT_TRUE(sync->isEnabled());
    ASSERT_NE(Show(kIdmInputOutput), nullptr);
    EXPECT_FALSE(sync->isEnabled());
    // Going from one configuration panel straight to another must not enable the action in
    // between.
    ShowPanel(kIdmSenseFunc);
    EXPECT_FALSE(sync->isEnabled());
    ShowPanel(kIdmStatus);
    EXPECT_TRUE(sync->isEnabled());
}

TEST_F(CommonPatternTest, TheBankShownIsTheBankKept) {
    Start();
    const struct {
        const char* what;
        std::vector<int> banks;  // clicked in this order
        int ticksBetween;        // update steps after each click
    } cases[] = {
        {"four changes before a tick: the queue drops the later ones", {1, 2, 3, 4}, 0},
        {"a tick after each change", {4, 3, 2}, 1},
        {"back to the first bank", {5, 0}, 0},
        {"one change", {7}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Show(kIdmInputOutput), nullptr);
        for (int bank : c.banks) {
            Click(ChanSelDlgIds::BankButtonId(bank));
            // With a count of 0 no tick runs, so the clicks of that case pile up in the
            // sub-panel's queue.
            Ticks(c.ticksBetween);
        }
        const int shown = c.banks.back();
        // Checked before the switch as well, so a bank that was never shown is told apart from one
        // that was lost on the way.
        ASSERT_TRUE(Control<QRadioButton>(ChanSelDlgIds::BankButtonId(shown))->isChecked());
        SwitchAwayAndBack();
        EXPECT_TRUE(Control<QRadioButton>(ChanSelDlgIds::BankButtonId(shown))->isChecked());
        // The first box carries the bank's first channel: for bank 4 that is 100 + 8 * 4, "Ch:
        // 132". This shows that the boxes were relabelled, not just the bank button checked.
        EXPECT_EQ(Control<QCheckBox>(ChanSelDlgIds::CheckBoxId(0))->text().toStdString(),
                  "Ch: " + std::to_string(100 + 8 * shown));
        // The program is started once, so each case begins in the bank the previous one left; the
        // second case therefore clicks bank 4 while it is already kept.
        EXPECT_EQ(Obj()->chanSel.channelIndex / 8, shown);
    }
}

// One notch of the wheel over widget, towards the next item.
void WheelDown(QWidget* widget) {
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    // A vertical angle of -120 is one notch, in Qt's eighths of a degree, turned towards the user.
    // The event is sent straight to the widget, so neither the mouse position nor the focus
    // decides who gets it.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

TEST_F(CommonPatternTest, TheWheelMovesAListOnlyWhileItHasTheFocus) {
    Start();
    const struct {
        int menuCommand, title;
    } panels[] = {
        {kIdmInputOutput, 119}, {kIdmSenseFunc, 122}, {kIdmSense, 121}, {kIdmSourceCalMisc, 124}};
    for (const auto& p : panels) {
        SCOPED_TRACE(p.title);
        auto* obj = qobject_cast<CConfigPanelObj*>(App()->FindObject(LoadString(p.title)));
        ASSERT_NE(obj, nullptr);
        // Set in the saved object before the panel is shown, because the panel takes its selection
        // from there.
        obj->chanSel.checks[0] = 1;  // channel 100: a pick would send
        ASSERT_NE(Show(p.menuCommand), nullptr);
        Ticks();
        instr.ClearSent();
        recorder.Clear();
        const QList<QComboBox*> lists = Dlg()->findChildren<QComboBox*>();
        ASSERT_FALSE(lists.isEmpty());
        for (QComboBox* list : lists) {
            SCOPED_TRACE(list->objectName().toStdString());
            // A disabled list would ignore the wheel anyway, and the check would prove nothing.
            ASSERT_TRUE(list->isEnabled());
            // The focus is put elsewhere again for each list, so none keeps it from the step
            // before.
            Control<QPushButton>(ConfigPanelDlgIds::kSendAll)->setFocus();
            const int before = list->currentIndex();
            for (int notch = 0; notch < 4; ++notch) WheelDown(list);
            EXPECT_EQ(list->currentIndex(), before);
            // The wheel must not bring the focus either, or the next notch would change the value.
            EXPECT_FALSE(list->hasFocus());
        }
        EXPECT_EQ(instr.Sent(), Lines{});
        EXPECT_EQ(Messages(), Lines{});
    }
    // With the focus the wheel is the operator's choice, like the arrow keys.
    ASSERT_NE(Show(kIdmInputOutput), nullptr);
    instr.ClearSent();
    List(kVoltAmpl)->setFocus();
    WheelDown(List(kVoltAmpl));
    // Channel 100 is still selected from the loop above, so a single notch from an empty list
    // picks MIN and sends it.
    EXPECT_EQ(instr.Sent(), Lines{"cmd OUTP:VOLT:AMPL MIN,(@100)"});
}

}  // namespace
