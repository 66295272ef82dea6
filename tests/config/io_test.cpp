// The input/output panel over the recorded instrument: what each control
// sends, the Enter key in the typed fields, the TTL line rules and "Send
// All" in its order.
#include <QApplication>

#include <functional>

#include "config_fixture.h"
#include "panels/config/io_obj.h"

namespace {

using namespace IoDlgIds;

// Each test acts on the panel's controls and compares the commands recorded by instr, the messages
// shown and the values saved in the object behind the panel. Channel 100 is selected once and
// stays selected, while Fresh() empties the other values between table cases, so that a case sees
// only its own actions.
class IoTest : public ConfigFixture {
protected:
    CIoObj* Obj() const { return qobject_cast<CIoObj*>(App()->FindObject(LoadString(119))); }
    // The panel as first shown, channel 100 still selected; nothing recorded.
    void Fresh() {
        // The values are reset before the panel is shown, because its controls are filled from
        // them. The selection is held apart from them, in chanSel, and survives. The records are
        // cleared last, so nothing sent or reported while showing counts for the case.
        Obj()->values = IoValues{};
        ASSERT_NE(Show(kIdmInputOutput), nullptr);
        Ticks();
        instr.ClearSent();
        recorder.Clear();
    }
};

// One action on a fresh panel with its expected outcome. Empty lists are expectations too: nothing
// may be sent or shown.
struct IoCase {
    const char* what;
    std::function<void()> act;
    Lines sent;
    Lines messages;
    std::function<void()> check;  // what the controls and saved values show
};

TEST_F(IoTest, EachControlSendsItsArguments) {
    StartWithChannel100(kIdmInputOutput);
    // Returns a new copy at each call, so a check sees the values as they are after its action.
    auto values = [this] { return Obj()->values; };
    const IoCase cases[] = {
        {"2 kHz typed: sent as %.3g, saved as typed",
         [&] { TypeEnter(kFilterFreq, "2 kHz"); },
         {"cmd INP:FILT:LPAS:FREQ 2e+03,(@100)"},
         {},
         [&] {
             // Only the command is converted: 2 kHz is 2000, sent as 2e+03, while the object and
             // the list keep the operator's text.
             EXPECT_EQ(values().filterFreq, "2 kHz");
             EXPECT_EQ(ListText(kFilterFreq), "2 kHz");
         }},
        {"a frequency keyword typed goes as typed",
         [&] { TypeEnter(kFilterFreq, "MAX"); },
         {"cmd INP:FILT:LPAS:FREQ MAX,(@100)"},
         {},
         {}},
        {"frequency item MIN",
         [&] { Pick(kFilterFreq, "MIN"); },
         {"cmd INP:FILT:LPAS:FREQ MIN,(@100)"},
         {},
         [&] { EXPECT_EQ(values().filterFreq, "MIN"); }},
        {"MAX typed into the gain: sent once, as typed",
         [&] { TypeEnter(kGain, "MAX"); },
         {"cmd INP:GAIN MAX,(@100)"},
         {},
         [&] { EXPECT_EQ(values().gain, "MAX"); }},
        {"a gain typed is not converted",
         [&] { TypeEnter(kGain, "8 kHz"); },
         {"cmd INP:GAIN 8 kHz,(@100)"},
         {},
         {}},
        {"gain item MIN", [&] { Pick(kGain, "MIN"); }, {"cmd INP:GAIN MIN,(@100)"}, {}, {}},
        {"filter state OFF",
         [&] { Click(kFilterOff); },
         {"cmd INP:FILT:STATE OFF,(@100)"},
         {},
         [&] { EXPECT_EQ(values().filterState, 1); }},
        {"LOW FLOAT", [&] { Click(kLowFloat); }, {"cmd INP:LOW FLO,(@100)"}, {}, {}},
        {"LOW WAGNER", [&] { Click(kLowWagner); }, {"cmd INP:LOW WVOL,(@100)"}, {}, {}},
        {"input polarity INV", [&] { Click(kInPolInv); }, {"cmd INP:POL INV,(@100)"}, {}, {}},
        {"current amplitude MAX",
         [&] { Click(kCurrAmplMax); },
         {"cmd OUTP:CURR:AMPL MAX,(@100)"},
         {},
         {}},
        {"current state ON", [&] { Click(kCurrOn); }, {"cmd OUTP:CURR ON,(@100)"}, {}, {}},
        {"output polarity NORM", [&] { Click(kOutPolNorm); }, {"cmd OUTP:POL NORM,(@100)"}, {}, {}},
        {"voltage 5",
         [&] { Pick(kVoltAmpl, "5"); },
         {"cmd OUTP:VOLT:AMPL 5,(@100)"},
         {},
         [&] { EXPECT_EQ(values().voltAmpl, "5"); }},
        {"voltage MAX as it is",
         [&] { Pick(kVoltAmpl, "MAX"); },
         {"cmd OUTP:VOLT:AMPL MAX,(@100)"},
         {},
         {}},
        {"the type button sends ACT",
         [&] { Click(kTypeAct); },
         {"cmd OUTP:TYPE ACT,(@100)"},
         {},
         {}},
        {"TTL source SCP: no channel list",
         [&] { Click(kTtlScp); },
         {"cmd OUTP:TTLT:SOUR SCP"},
         {},
         {}},
        {"TTL state without a line: saved, nothing sent",
         [&] { Click(kTtlOn); },
         {},
         {},
         [&] {
             // 0 is the ON button. The choice is kept although nothing could be sent, which lets a
             // line picked later send it.
             EXPECT_EQ(values().ttlState, 0);
             EXPECT_TRUE(IsChecked(kTtlOn));
         }},
        {"TTL state, then its line sends it",
         [&] {
             Click(kTtlOff);
             Pick(kLine, "3");
         },
         {"cmd OUTP:TTLT3 OFF"},
         {},
         [&] { EXPECT_EQ(values().line, "3"); }},
        {"TTL state with a line chosen",
         [&] {
             // The same two parts the other way round: now the line waits and the state sends.
             // Whichever comes second sends, and only once.
             Pick(kLine, "7");
             Click(kTtlOn);
         },
         {"cmd OUTP:TTLT7 ON"},
         {},
         {}},
        {"a line with no TTL state sends nothing",
         [&] { Pick(kLine, "5"); },
         {},
         {},
         [&] { EXPECT_EQ(values().line, "5"); }},
        {"Enter outside the typed fields sends nothing",
         [&] {
             // The focus and the key go to a radio button, so Enter must not be taken as the end
             // of typing in a list.
             Radio(kLowFloat)->setFocus();
             QTest::keyClick(Radio(kLowFloat), Qt::Key_Return);
         },
         {},
         {},
         {}},
    };
    for (const IoCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.act();
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), c.messages);
        // An empty check has to be skipped, since calling an empty std::function throws.
        if (c.check) c.check();
    }
}

TEST_F(IoTest, NothingSelectedClearsTheControlAndSendsNothing) {
    Start();
    // Before the first tick the value controls are still enabled.
    ASSERT_NE(Show(kIdmInputOutput), nullptr);
    // No tick may run in this test: with no channel selected it would disable the controls, and
    // the message could no longer be reached.
    instr.ClearSent();
    const struct {
        const char* what;
        std::function<void()> act;
        // Looks at the control and, except for typed text, at the saved value as well, since one
        // could be cleared without the other.
        std::function<bool()> cleared;
    } cases[] = {
        // The source has no channel list, yet it needs a selection.
        {"TTL source", [&] { Click(kTtlTrig); },
         [&] { return !IsChecked(kTtlTrig) && Obj()->values.ttlSource == kNoChoice; }},
        {"TTL state", [&] { Click(kTtlOn); },
         [&] { return !IsChecked(kTtlOn) && Obj()->values.ttlState == kNoChoice; }},
        {"voltage", [&] { Pick(kVoltAmpl, "2"); },
         [&] { return ListText(kVoltAmpl).empty() && Obj()->values.voltAmpl.empty(); }},
        {"frequency item", [&] { Pick(kFilterFreq, "MAX"); },
         [&] { return ListText(kFilterFreq).empty() && Obj()->values.filterFreq.empty(); }},
        // Enter shows the message and leaves the text alone.
        {"frequency typed", [&] { TypeEnter(kFilterFreq, "10 kHz"); },
         [&] { return ListText(kFilterFreq) == "10 kHz"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the messages are cleared for each case; the commands add up, so the single check
        // after the loop covers all cases.
        recorder.Clear();
        c.act();
        EXPECT_EQ(Messages(), Lines{kNoChannels});
        EXPECT_TRUE(c.cleared());
    }
    EXPECT_EQ(instr.Sent(), Lines{});
}

TEST_F(IoTest, FailuresClearTheControlThatWasUsed) {
    StartWithChannel100(kIdmInputOutput);
    // The failure has to be armed with the text as it is sent, not as typed: 10kHz is 10000, which
    // %.3g writes as 1e+04. The missing space makes no difference.
    instr.FailNext("INP:FILT:LPAS:FREQ 1e+04,(@100)");
    TypeEnter(kFilterFreq, "10kHz");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_EQ(ListText(kFilterFreq), "");
    EXPECT_EQ(Obj()->values.filterFreq, "");

    // A line's failure is reported and nothing is cleared.
    recorder.Clear();
    Click(kTtlOn);
    instr.FailNext("OUTP:TTLT2 ON");
    Pick(kLine, "2");
    Reported();
    EXPECT_EQ(Messages(), Lines{RecordedInstr::kFailText});
    EXPECT_EQ(ListText(kLine), "2");
    EXPECT_TRUE(IsChecked(kTtlOn));
}

TEST_F(IoTest, SendAllInItsOrderWithTheLongTypeKeyword) {
    StartWithChannel100(kIdmInputOutput);
    // Adds position 2 to the selection, so the commands carry the list 100,102.
    ClickChannel(2);  // channels 100 and 102
    Ticks();
    // Set in another order than the one sent.
    Click(kTtlOff);
    Pick(kLine, "6");
    Click(kTtlAlg);
    Click(kTypeAct);
    Click(kOutPolInv);
    Click(kCurrOff);
    Click(kCurrAmplMin);
    Click(kInPolNorm);
    Click(kLowWagner);
    Click(kFilterOn);
    TypeEnter(kGain, "8");
    TypeEnter(kFilterFreq, "1.5 MHz");
    Pick(kVoltAmpl, "10");  // not part of Send All
    // The controls above have already sent their own commands; only those of "Send All" are to be
    // compared.
    instr.ClearSent();
    Click(ConfigPanelDlgIds::kSendAll);
    // The order is fixed by the panel and not by the clicks, which ran nearly the other way round.
    // The type goes out as ACTIVE here, while its button alone sends ACT. The two TTL commands
    // carry no channel list, and the last takes its 6 from the line picked. The voltage of 10 must
    // not appear.
    EXPECT_EQ(instr.Sent(), (Lines{
                                "cmd INP:FILT:LPAS:FREQ 1.5e+06,(@100,102)",
                                "cmd INP:GAIN 8,(@100,102)",
                                "cmd INP:FILT:STATE ON,(@100,102)",
                                "cmd INP:LOW WVOL,(@100,102)",
                                "cmd INP:POL NORM,(@100,102)",
                                "cmd OUTP:CURR:AMPL MIN,(@100,102)",
                                "cmd OUTP:CURR OFF,(@100,102)",
                                "cmd OUTP:POL INV,(@100,102)",
                                "cmd OUTP:TYPE ACTIVE,(@100,102)",
                                "cmd OUTP:TTLT:SOUR ALG",
                                "cmd OUTP:TTLT6 OFF",
                            }));
    EXPECT_EQ(Messages(), Lines{});
}

TEST_F(IoTest, TheMainWindowTakesThePanelsSize) {
    Start();
    CConfigPanelDlg* dlg = Show(kIdmInputOutput);
    ASSERT_NE(dlg, nullptr);
    // Lets pending resize and layout events be handled before the sizes are compared.
    QApplication::processEvents();
    EXPECT_EQ(Wnd()->ClientArea()->size(), dlg->size());
}

}  // namespace
