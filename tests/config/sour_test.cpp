// The source, calibration and miscellaneous panel over the recorded
// instrument: the immediate sends, the debounce list's own table of seconds,
// the threshold query that needs exactly one channel, the commands without a
// channel list, the Enter key (the sample timer without a selection, the
// pulse times converted) and "Send All" with the saved texts unconverted.
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "config_fixture.h"
#include "panels/config/sour_obj.h"
#include "resources/sens_sour_ids.h"

namespace {

using namespace SourDlgIds;

// Resource id of the string that Obj() loads and passes to FindObject() as the panel object's
// title.
constexpr int kSourceTitle = 124;

// Gives the tests the panel from both sides: Values() is the panel object's own saved state, by
// reference, so a test can seed it as well as read it, while Field(), FieldText() and Button()
// look at the controls on screen.
class SourTest : public ConfigFixture {
protected:
    // Null when no object has that title or it is of another class. Values() dereferences the
    // result directly, so the application has to be started before either is used.
    CSourObj* Obj() const {
        return qobject_cast<CSourObj*>(App()->FindObject(LoadString(kSourceTitle)));
    }
    SourValues& Values() const { return Obj()->values; }
    // The saved values are reset before the panel is shown, so that it comes up from the defaults.
    // Sent commands and messages are cleared last, after the ticks, so that nothing caused by
    // showing the panel counts towards a case.
    void Fresh() {
        Values() = SourValues{};
        ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
        Ticks();
        instr.ClearSent();
        recorder.Clear();
    }
    QLineEdit* Field(int id) const { return Control<QLineEdit>(id); }
    std::string FieldText(int id) const { return Field(id)->text().toStdString(); }
    QPushButton* Button(int id) const { return Control<QPushButton>(id); }
};

// One row of the table test: act works a control, sent is the complete traffic expected from it,
// and an empty check means there is no saved value or field to look at.
struct SourCase {
    const char* what;
    std::function<void()> act;
    Lines sent;
    std::function<void()> check;
};

// The threshold answer is set up once, before the panel starts, and serves the one case that
// queries it. Channel 100 stays selected through all the cases, which is why the channel commands
// end in (@100).
TEST_F(SourTest, EachControlSendsItsArguments) {
    instr.Answer("INP:THR:LEV? (@100)", "+2.50000E+00");
    StartWithChannel100(kIdmSourceCalMisc);
    // Choices are saved as positions counted from 0: FM ON is 0, pulse modulation OFF is 1, and
    // "153.6 ms" is 11 because eleven items stand before it in the debounce list.
    const SourCase cases[] = {
        {"FM ON",
         [&] { Click(kFmOn); },
         {"cmd SOUR:FM ON,(@100)"},
         [&] { EXPECT_EQ(Values().fm, 0); }},
        {"Condition", [&] { Click(kFuncCondition); }, {"cmd SOUR:FUNC:COND (@100)"}, {}},
        {"Pulse",
         [&] { Click(kFuncPulse); },
         {"cmd SOUR:FUNC:PULS (@100)"},
         [&] { EXPECT_EQ(Values().function, 1); }},
        {"Square", [&] { Click(kFuncSquare); }, {"cmd SOUR:FUNC:SQU (@100)"}, {}},
        {"pulse modulation OFF",
         [&] { Click(kPulmOff); },
         {"cmd SOUR:PULM OFF,(@100)"},
         [&] { EXPECT_EQ(Values().pulm, 1); }},
        {"153.6 ms debounce in seconds",
         [&] { Pick(kDebounce, "153.6 ms"); },
         {"cmd INP:DEB:TIME 0.1536,(@100)"},
         [&] { EXPECT_EQ(Values().debounce, 11); }},
        {"300us debounce",
         [&] { Pick(kDebounce, "300us"); },
         {"cmd INP:DEB:TIME 0.0003,(@100)"},
         {}},
        {"the item with its trailing blank",
         [&] { Pick(kDebounce, "19.2 ms "); },
         {"cmd INP:DEB:TIME 0.0192,(@100)"},
         {}},
        {"no debounce", [&] { Pick(kDebounce, "0 (none)"); }, {"cmd INP:DEB:TIME 0,(@100)"}, {}},
        {"100 us pulse period sends 0.0001 and keeps the text",
         [&] { Enter(kPulsePeriod, "100 us"); },
         {"cmd SOUR:PULS:PER 0.0001,(@100)"},
         [&] {
             // Only the command carries the converted number, 100 us being 0.0001 s. The saved
             // value and the field both keep the text as it was typed.
             EXPECT_EQ(Values().pulsePeriod, "100 us");
             EXPECT_EQ(FieldText(kPulsePeriod), "100 us");
         }},
        {"pulse width in ms",
         [&] { Enter(kPulseWidth, "5 ms"); },
         {"cmd SOUR:PULS:WID 0.005,(@100)"},
         {}},
        {"an empty pulse period sends nothing and is saved empty",
         [&] {
             // Seeded after Fresh(), so that the check can tell saving the empty text from leaving
             // the old one alone.
             Values().pulsePeriod = "1 ms";
             Enter(kPulsePeriod, "");
         },
         {},
         [&] { EXPECT_EQ(Values().pulsePeriod, ""); }},
        {"sample timer, no list",
         [&] { Enter(kSampleTimer, "10 us"); },
         {"cmd SAMP:TIM 1e-05"},
         [&] { EXPECT_EQ(Values().sampleTimer, "10 us"); }},
        {"the threshold level of the one channel",
         [&] { Click(kThresholdQuery); },
         {"str[256] INP:THR:LEV? (@100)"},
         [&] { EXPECT_EQ(FieldText(kThresholdResult), "+2.50000E+00"); }},
        {"store tare", [&] { Click(kCalStoreTare); }, {"cmd CAL:STORE TARE"}, {}},
        {"tare reset", [&] { Click(kCalTareReset); }, {"cmd CAL:TARE:RESET"}, {}},
        {"store ADC", [&] { Click(kCalStoreAdc); }, {"cmd CAL:STORE ADC"}, {}},
    };
    for (const SourCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.act();
        // The whole list is compared, so a command too many fails the case just as a missing one
        // does.
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), Lines{});
        // Calling an empty std::function throws, hence the test first.
        if (c.check) c.check();
    }
}

// Blanks count here: "300us" has none inside and "19.2 ms " ends in one, and Pick() is given the
// same spellings in the other tests. The order counts too, since the position is what gets saved.
TEST_F(SourTest, TheDebounceListShowsItsSixteenItemsExactly) {
    Start();
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    Lines texts;
    for (int i = 0; i < List(kDebounce)->count(); ++i)
        texts.push_back(List(kDebounce)->itemText(i).toStdString());
    EXPECT_EQ(texts, (Lines{"0 (none)", "150 us", "300us", "600 us", "1.2 ms", "2.4 ms", "4.8 ms",
                            "9.6 ms", "19.2 ms ", "38.4 ms", "76.6 ms", "153.6 ms", "307.2 ms",
                            "614.4 ms", "1.229 S", "2.458 S"}));
}

// ClickChannel() toggles a channel, so the selection goes from one channel to two, back to one,
// then to none and to one again. The button may be enabled only at one.
TEST_F(SourTest, TheThresholdQueryNeedsExactlyOneChannel) {
    instr.Answer("INP:THR:LEV? (@100)", "1.5");
    StartWithChannel100(kIdmSourceCalMisc);
    ASSERT_TRUE(Button(kThresholdQuery)->isEnabled());
    Click(kThresholdQuery);
    EXPECT_EQ(FieldText(kThresholdResult), "1.5");
    ClickChannel(1);
    // The button follows the selection on a tick, not in the click itself, so each change needs
    // Ticks() before the state is read.
    Ticks();
    EXPECT_FALSE(Button(kThresholdQuery)->isEnabled());
    // The level shown belonged to channel 100 alone, so it goes once the selection is no longer
    // that one channel.
    EXPECT_EQ(FieldText(kThresholdResult), "");
    ClickChannel(1);
    Ticks();
    EXPECT_TRUE(Button(kThresholdQuery)->isEnabled());
    ClickChannel(0);
    Ticks();
    EXPECT_FALSE(Button(kThresholdQuery)->isEnabled());

    // A failed query is reported and leaves the field empty.
    ClickChannel(0);
    Ticks();
    // Fills the field with 1.5 first; otherwise the empty field after the failure would prove
    // nothing.
    Click(kThresholdQuery);
    // A query is named by its bare text, as for Answer(), while the commands failed in the later
    // test carry the "cmd " prefix.
    instr.FailNext("INP:THR:LEV? (@100)");
    Click(kThresholdQuery);
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_EQ(FieldText(kThresholdResult), "");
}

TEST_F(SourTest, WithoutASelection) {
    Start();
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    Ticks();
    // What needs channels is disabled; the sample timer and the calibration
    // commands without a list are not.
    for (int id : {kFmOn, kFuncPulse, kPulmOff, kPulsePeriod, kPulseWidth, kDebounce,
                   kThresholdQuery, kCalTare, ConfigPanelDlgIds::kSendAll}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Control<QWidget>(id)->isEnabled());
    }
    for (int id : {kSampleTimer, kCalTareReset, kCalStoreTare, kSelfCal, kCalStoreAdc}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Control<QWidget>(id)->isEnabled());
    }
    instr.ClearSent();
    // A number without a unit is taken as seconds: 1e-4 goes out as 0.0001.
    Enter(kSampleTimer, "1e-4");
    Click(kCalStoreAdc);
    EXPECT_EQ(instr.Sent(), (Lines{"cmd SAMP:TIM 0.0001", "cmd CAL:STORE ADC"}));
    EXPECT_EQ(Messages(), Lines{});
}

// Covers the moment between losing the selection and the next tick, when the field still takes the
// Enter key and the handler itself has to refuse.
TEST_F(SourTest, EnterInThePulseWidthWithNothingSelectedChangesNoControl) {
    StartWithChannel100(kIdmSourceCalMisc);
    Enter(kPulseWidth, "10 us");
    // Differs from the entered "10 us", so that the last two checks can tell the field's text from
    // the saved one; neither may change.
    Field(kPulseWidth)->setText("20 us");
    ClickChannel(0);  // nothing selected; no tick has disabled the field yet
    instr.ClearSent();
    Field(kPulseWidth)->setFocus();
    // The key alone is pressed, on the text already in the field.
    QTest::keyClick(Field(kPulseWidth), Qt::Key_Return);
    EXPECT_EQ(Messages(), Lines{kNoChannels});
    EXPECT_EQ(instr.Sent(), Lines{});
    EXPECT_EQ(FieldText(kPulseWidth), "20 us");
    EXPECT_EQ(Values().pulseWidth, "10 us");
}

TEST_F(SourTest, AFailureClearsTheControlThatWasUsed) {
    StartWithChannel100(kIdmSourceCalMisc);
    // A choice in another group, made so that the test can show the failure clears the function
    // group and leaves FM as it was.
    Click(kFmOn);
    instr.FailNext("cmd SOUR:FUNC:SQU (@100)");
    Click(kFuncSquare);
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_FALSE(IsChecked(kFuncSquare));
    EXPECT_EQ(Values().function, kNoChoice);
    EXPECT_TRUE(IsChecked(kFmOn));

    recorder.Clear();
    instr.FailNext("cmd INP:DEB:TIME 2.458,(@100)");
    Pick(kDebounce, "2.458 S");
    Reported();
    EXPECT_EQ(ListText(kDebounce), "");
    EXPECT_EQ(Values().debounce, kNoChoice);

    recorder.Clear();
    // The failure is matched on the command as sent, so the converted value is needed here: 500 ms
    // is 0.5.
    instr.FailNext("cmd SAMP:TIM 0.5");
    Enter(kSampleTimer, "500 ms");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_EQ(FieldText(kSampleTimer), "");
    EXPECT_EQ(Values().sampleTimer, "");

    // A command without a list is reported; nothing to clear.
    recorder.Clear();
    instr.FailNext("cmd CAL:TARE:RESET");
    Click(kCalTareReset);
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
}

// Enter turns "100 us" into 0.0001, but Send All puts the saved text into the command as it
// stands.
TEST_F(SourTest, SendAllSendsTheSavedTextsUnconverted) {
    StartWithChannel100(kIdmSourceCalMisc);
    ClickChannel(5);  // channels 100 and 105
    Ticks();
    Enter(kSampleTimer, "50 us");
    Enter(kPulseWidth, "20 us");
    Enter(kPulsePeriod, "100 us");
    Click(kPulmOn);
    Click(kFuncSquare);
    Click(kFmOff);
    Pick(kDebounce, "1.2 ms");             // not part of Send All
    Field(kPulseWidth)->setText("30 us");  // not entered: the saved text goes
    instr.ClearSent();
    Click(ConfigPanelDlgIds::kSendAll);
    // The order is the panel's own, not the one in which the controls were used above. The sample
    // timer goes last and without the channel list.
    EXPECT_EQ(instr.Sent(), (Lines{
                                "cmd SOUR:FM OFF,(@100,105)",
                                "cmd SOUR:FUNC:SQU (@100,105)",
                                "cmd SOUR:PULM ON,(@100,105)",
                                "cmd SOUR:PULS:PER 100 us,(@100,105)",
                                "cmd SOUR:PULS:WID 20 us,(@100,105)",
                                "cmd SAMP:TIM 50 us",
                            }));
    EXPECT_EQ(Messages(), Lines{});
}

// The controls are filled again from the saved values when the panel comes back.
TEST_F(SourTest, PulseIsRestoredAfterAPanelSwitch) {
    StartWithChannel100(kIdmSourceCalMisc);
    Click(kFuncPulse);
    Enter(kSampleTimer, "1 ms");
    ShowPanel(kIdmMainPanel);
    ASSERT_NE(Show(kIdmSourceCalMisc), nullptr);
    Ticks();
    EXPECT_TRUE(IsChecked(kFuncPulse));
    // Position 0 stands for FM ON, so an FM choice never made has to be kept apart from 0, or ON
    // would appear checked here.
    EXPECT_FALSE(IsChecked(kFmOn));
    EXPECT_FALSE(IsChecked(kFmOff));
    EXPECT_EQ(FieldText(kSampleTimer), "1 ms");
    EXPECT_EQ(ListText(kDebounce), "");
}

}  // namespace
