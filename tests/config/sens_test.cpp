// The sense panel over the recorded instrument: the reference made of three
// controls, the Enter key field by field (converted or as typed), the
// reference temperature without a selection, failures clearing only the
// control used, and "Send All" from the saved texts in its order.
#include <QLineEdit>

#include <functional>

#include "config_fixture.h"
#include "panels/config/sens_obj.h"
#include "resources/sens_sour_ids.h"

namespace {

using namespace SensDlgIds;

// A string resource id: the loaded text is the key under which the application finds the panel's
// object, so the lookup fails if the id and the object's title ever differ.
constexpr int kSenseTitle = 121;

// Works on both sides of the panel: the controls the operator sees and the saved values in the
// object behind them. The saved values are what "Send All" and a later showing of the panel draw
// on, so most tests check the two together.
class SensTest : public ConfigFixture {
protected:
    // Gives null if no object has that title or it is of another class. Values() dereferences the
    // result unchecked, so the application must be started first.
    CSensObj* Obj() const {
        return qobject_cast<CSensObj*>(App()->FindObject(LoadString(kSenseTitle)));
    }
    // A reference, not a copy: tests also write through it to set up saved state without touching
    // a control.
    SensValues& Values() const { return Obj()->values; }
    // The panel as first shown, channel 100 still selected; nothing recorded.
    void Fresh() {
        // Reset before Show, so that the controls are filled from empty values. The channel
        // selection is not part of these values and survives the reset.
        Values() = SensValues{};
        // A failing ASSERT leaves only this helper; the calling test carries on without the tick
        // and the clearing below.
        ASSERT_NE(Show(kIdmSense), nullptr);
        Ticks();
        // Cleared last, so that whatever showing the panel and the tick caused is not counted as
        // the work of the case that follows.
        instr.ClearSent();
        recorder.Clear();
    }
    QLineEdit* Field(int id) const { return Control<QLineEdit>(id); }
    std::string FieldText(int id) const { return Field(id)->text().toStdString(); }
};

// One row of the table test. An empty check is allowed; the loop tests it first, because calling
// an empty std::function throws.
struct SensCase {
    const char* what;
    std::function<void()> act;
    Lines sent;
    std::function<void()> check;  // what the controls and saved values show
};

// Each row starts from Fresh(), so rows can be added or reordered without one inheriting another's
// choices. Only the selection of channel 100 carries over.
TEST_F(SensTest, EachControlSendsItsArguments) {
    StartWithChannel100(kIdmSense);
    const SensCase cases[] = {
        {"THER, 5000 and the first range item send .0625",
         [&] {
             Click(kTher);
             Pick(kSubType, "5000");
             Pick(kRange, ".0626");
         },
         {"cmd SENS:REF THER,5000,.0625,(@100)"},
         [&] {
             // The choice is saved as its position in the list, not as text. Position 0 shows
             // ".0626" while the command carries .0625, so the item's text cannot be used as the
             // argument.
             EXPECT_EQ(Values().range, 0);
             EXPECT_EQ(ListText(kRange), ".0626");
         }},
        {"the type alone is kept, not sent",
         [&] { Click(kRtd); },
         {},
         [&] { EXPECT_EQ(Values().refType, 1); }},
        {"the control that completes the reference sends it",
         [&] {
             // The type comes last here. The first two picks leave the reference incomplete and
             // send nothing, so exactly one command is expected, not three.
             Pick(kRange, "AUTO");
             Pick(kSubType, "85");
             Click(kRtd);
         },
         {"cmd SENS:REF RTD,85,AUTO,(@100)"},
         {}},
        {"a new sub-type resends with the others",
         [&] {
             // After the type and range, picking 92 completes the reference and sends once;
             // picking 1 then changes a complete reference and sends again.
             Click(kTher);
             Pick(kRange, "16");
             Pick(kSubType, "92");
             Pick(kSubType, "1");
         },
         {"cmd SENS:REF THER,92,16,(@100)", "cmd SENS:REF THER,1,16,(@100)"},
         {}},
        {"totalizer reset mode TRIG",
         [&] { Click(kTotTrig); },
         {"cmd SENS:TOT:RES:MODE TRIG,(@100)"},
         [&] { EXPECT_EQ(Values().totMode, 1); }},
        {"5 mv excitation sends 0.005 and keeps the text",
         [&] { Enter(kExcitation, "5 mv"); },
         {"cmd SENS:STR:EXC 0.005,(@100)"},
         [&] {
             // Only the command is converted (5 mv becomes 0.005). The field and the saved value
             // keep the typed text.
             EXPECT_EQ(Values().excitation, "5 mv");
             EXPECT_EQ(FieldText(kExcitation), "5 mv");
         }},
        {"unstrained in microvolts",
         [&] { Enter(kUnstrained, "-2 uv"); },
         {"cmd SENS:STR:UNST -2e-06,(@100)"},
         [&] { EXPECT_EQ(Values().unstrained, "-2 uv"); }},
        {"aperture as a time",
         [&] { Enter(kAperture, "10 ms"); },
         {"cmd SENS:FREQ:APER 0.01,(@100)"},
         {}},
        {"gage factor as typed",
         [&] { Enter(kGageFactor, "2.1 mv"); },
         {"cmd SENS:STR:GFAC 2.1 mv,(@100)"},
         {}},
        {"Poisson ratio as typed",
         [&] { Enter(kPoisson, ".3"); },
         {"cmd SENS:STR:POIS .3,(@100)"},
         [&] { EXPECT_EQ(Values().poisson, ".3"); }},
        {"reference channel first, then the list",
         [&] { Enter(kRefChan, "105"); },
         {"cmd SENS:REF:CHAN (@105),(@100)"},
         [&] { EXPECT_EQ(Values().refChannel, "105"); }},
        {"an empty reference channel sends nothing and is saved empty",
         [&] {
             // Seeded so that the check shows the empty text replacing a saved channel, rather
             // than a value that was never set.
             Values().refChannel = "105";
             Enter(kRefChan, "");
         },
         {},
         [&] { EXPECT_EQ(Values().refChannel, ""); }},
        {"reference temperature, no list",
         [&] { Enter(kRefTemp, "25"); },
         {"cmd SENS:REF:TEMP 25"},
         [&] { EXPECT_EQ(Values().refTemp, "25"); }},
    };
    for (const SensCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.act();
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), Lines{});
        if (c.check) c.check();
    }
}

// This command carries no channel list, so its field must stay usable when the tick disables the
// controls that need a selection.
TEST_F(SensTest, TheReferenceTemperatureNeedsNoSelection) {
    Start();
    ASSERT_NE(Show(kIdmSense), nullptr);
    Ticks();
    EXPECT_FALSE(Field(kExcitation)->isEnabled());
    EXPECT_FALSE(Radio(kTher)->isEnabled());
    EXPECT_FALSE(List(kRange)->isEnabled());
    // An ASSERT, since the Enter below would prove nothing on a disabled field.
    ASSERT_TRUE(Field(kRefTemp)->isEnabled());
    instr.ClearSent();
    Enter(kRefTemp, "-12.5");
    EXPECT_EQ(instr.Sent(), Lines{"cmd SENS:REF:TEMP -12.5"});
    EXPECT_EQ(Messages(), Lines{});
    EXPECT_EQ(Values().refTemp, "-12.5");
}

// Covers the time between showing the panel and its first tick, when a control can still be used
// with no channel selected. Calling Ticks() here would disable the controls under test.
TEST_F(SensTest, NothingSelectedClearsTheControlAndSendsNothing) {
    Start();
    // Before the first tick the value controls are still enabled.
    ASSERT_NE(Show(kIdmSense), nullptr);
    instr.ClearSent();
    const struct {
        const char* what;
        std::function<void()> act;
        std::function<bool()> cleared;
    } cases[] = {
        {"totalizer mode", [&] { Click(kTotInit); },
         [&] { return !IsChecked(kTotInit) && Values().totMode == kNoChoice; }},
        {"the type completing a reference",
         [&] {
             // Sub-type 0 is "5000" and range 2 is "1". With both saved, the click completes a
             // reference and so needs channels; without them the type would just be kept and no
             // message would appear.
             Values().subType = 0;
             Values().range = 2;
             Click(kRtd);
         },
         [&] { return !IsChecked(kRtd) && Values().refType == kNoChoice; }},
        // Enter shows the message and leaves the text alone.
        {"excitation typed", [&] { Enter(kExcitation, "3.9"); },
         [&] { return FieldText(kExcitation) == "3.9" && Values().excitation.empty(); }},
    };
    // Fresh() is not used between rows because it ticks, so saved values carry over from one row
    // to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.Clear();
        c.act();
        EXPECT_EQ(Messages(), Lines{kNoChannels});
        EXPECT_TRUE(c.cleared());
    }
    // Checked once after the loop: the record was cleared before it, so this covers all the rows.
    EXPECT_EQ(instr.Sent(), Lines{});
}

TEST_F(SensTest, AFailureClearsOnlyTheControlThatWasUsed) {
    StartWithChannel100(kIdmSense);
    Click(kTher);
    Pick(kSubType, "5000");
    // Armed before the pick, because choosing the range completes the reference and sends at once.
    instr.FailNext("cmd SENS:REF THER,5000,4,(@100)");
    Pick(kRange, "4");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // Both the shown item and the saved position go, so "Send All" cannot repeat a refused range.
    // The sub-type and type, part of the same command, stay.
    EXPECT_EQ(ListText(kRange), "");
    EXPECT_EQ(Values().range, kNoChoice);
    EXPECT_EQ(ListText(kSubType), "5000");
    EXPECT_EQ(Values().subType, 0);
    EXPECT_TRUE(IsChecked(kTher));

    recorder.Clear();
    // Entered successfully first, as a bystander: the failing excitation must not disturb it.
    Enter(kPoisson, ".2");
    instr.FailNext("cmd SENS:STR:EXC 99,(@100)");
    Enter(kExcitation, "99");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // A refused command empties the field, unlike a missing selection, which leaves the typed text
    // in place.
    EXPECT_EQ(FieldText(kExcitation), "");
    EXPECT_EQ(Values().excitation, "");
    EXPECT_EQ(Values().poisson, ".2");

    recorder.Clear();
    instr.FailNext("cmd SENS:REF:TEMP 200");
    Enter(kRefTemp, "200");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_EQ(FieldText(kRefTemp), "");
    EXPECT_EQ(Values().refTemp, "");
}

TEST_F(SensTest, SendAllSendsTheSavedValuesInItsOrder) {
    StartWithChannel100(kIdmSense);
    // The argument is a position, not a channel number: 3 is channel 103. Channel 100 is already
    // selected.
    ClickChannel(3);  // channels 100 and 103
    Ticks();
    // Set in another order than the one sent.
    Enter(kRefChan, "110");
    Enter(kRefTemp, "21");
    Enter(kUnstrained, "1 mv");
    Enter(kPoisson, ".25");
    Enter(kExcitation, "2");
    Enter(kAperture, "1 ms");
    Click(kTotInit);
    Pick(kRange, "1");
    Pick(kSubType, "92");
    Click(kRtd);
    // Typed but not entered: not sent, and the entered text stays saved.
    Field(kGageFactor)->setText("2.05");
    Field(kRefChan)->setText("120");
    // Drops the commands that the entries above sent on their own, leaving only those of "Send
    // All".
    instr.ClearSent();
    Click(ConfigPanelDlgIds::kSendAll);
    // Built from saved texts: the reference channel is 110, not the 120 left in the field, and
    // there is no gage factor command. Time and voltage texts are converted again (1 ms and 1 mv
    // both give 0.001), while .25 goes as typed.
    EXPECT_EQ(instr.Sent(), (Lines{
                                "cmd SENS:REF RTD,92,1,(@100,103)",
                                "cmd SENS:TOT:RES:MODE INIT,(@100,103)",
                                "cmd SENS:FREQ:APER 0.001,(@100,103)",
                                "cmd SENS:STR:EXC 2,(@100,103)",
                                "cmd SENS:STR:POIS .25,(@100,103)",
                                "cmd SENS:STR:UNST 0.001,(@100,103)",
                                "cmd SENS:REF:TEMP 21",
                                "cmd SENS:REF:CHAN (@110),(@100,103)",
                            }));
    EXPECT_EQ(Messages(), Lines{});

    // One attempt: the first failure stops it, reported once, nothing cleared.
    instr.ClearSent();
    instr.FailNext("cmd SENS:FREQ:APER 0.001,(@100,103)");
    Click(ConfigPanelDlgIds::kSendAll);
    Reported();
    // The third of eight commands fails and the other five are never tried; the last entry is the
    // failure report.
    EXPECT_EQ(instr.Sent(),
              (Lines{"cmd SENS:REF RTD,92,1,(@100,103)", "cmd SENS:TOT:RES:MODE INIT,(@100,103)",
                     "cmd SENS:FREQ:APER 0.001,(@100,103)", RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    // Unlike a failure on Enter, a failed "Send All" keeps the saved text, so it can be sent
    // again.
    EXPECT_EQ(Values().aperture, "1 ms");
}

TEST_F(SensTest, SwitchingAwayAndBackRestoresTheValues) {
    StartWithChannel100(kIdmSense);
    Click(kTher);
    Pick(kSubType, "85");
    Pick(kRange, "AUTO");
    Click(kTotTrig);
    Enter(kAperture, "5 ms");
    Enter(kRefTemp, "30");
    ShowPanel(kIdmMainPanel);
    ASSERT_NE(Show(kIdmSense), nullptr);
    Ticks();
    EXPECT_TRUE(IsChecked(kTher));
    EXPECT_TRUE(IsChecked(kTotTrig));
    EXPECT_EQ(ListText(kSubType), "85");
    EXPECT_EQ(ListText(kRange), "AUTO");
    EXPECT_EQ(FieldText(kAperture), "5 ms");
    EXPECT_EQ(FieldText(kRefTemp), "30");
    // Never entered, so it must come back empty.
    EXPECT_EQ(FieldText(kExcitation), "");
}

// Saved choices are positions in these lists, so reordering or inserting an item changes what a
// position sends.
TEST_F(SensTest, TheListsShowTheirItems) {
    Start();
    ASSERT_NE(Show(kIdmSense), nullptr);
    const auto items = [this](int id) {
        Lines texts;
        for (int i = 0; i < List(id)->count(); ++i)
            texts.push_back(List(id)->itemText(i).toStdString());
        return texts;
    };
    EXPECT_EQ(items(kSubType), (Lines{"5000", "85", "92", "1"}));
    EXPECT_EQ(items(kRange), (Lines{".0626", ".25", "1", "4", "16", "AUTO"}));
}

}  // namespace
