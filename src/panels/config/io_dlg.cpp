/*
 * Builds the INPUT and OUTPUT controls of this panel and turns each use of them into an instrument
 * call. A click or pick is first written to the panel object's values and then sent, mostly
 * through SendNow, which clears both the control and the saved value if the send fails. A radio
 * button's index serves both as the saved choice and as the position in the keyword tables, so
 * button order and table order must agree. Typed text goes out through EnterKeyAction, and the TTL
 * state and line number form a pair that is sent once both are known.
 */
#include "panels/config/io_dlg.h"

#include <QComboBox>
#include <QGroupBox>

#include <cstdlib>
#include <string>

#include "common/eng_units.h"
#include "instrument/instr_obj.h"
#include "panels/config/io_obj.h"
#include "resources/config_ids.h"

namespace {

using namespace IoDlgIds;

// The OUTPUT box ends at 236 + 184 = 420, which leaves 4 units to the right edge, the same margin
// as on the left of the sub-panel's frame.
constexpr int kWidth = 424;
constexpr int kHeight = 228;

// What each button of a group sends, by index.
constexpr const char* kOnOff[] = {"ON", "OFF"};
// The buttons read FLOAT and WAGNER, in this order, but these keywords are what is sent.
constexpr const char* kLowKeywords[] = {"FLO", "WVOL"};
constexpr const char* kPolarities[] = {"NORM", "INV"};
// Shared by the frequency and gain lists and by the current amplitude buttons, so all three must
// offer MIN first and MAX second.
constexpr const char* kMinMax[] = {"MIN", "MAX"};
constexpr const char* kTypeKeywords[] = {"PASS", "ACT"};
// "Send All" writes the output type's long keyword.
constexpr const char* kTypeLongKeywords[] = {"PASS", "ACTIVE"};
constexpr const char* kTtlSources[] = {"TRIG", "FTR", "SCP", "ALG"};

constexpr int kLineCount = 8;

// The line of a "Line #:" text, or -1 when it names none.
int LineNumber(const std::string& text) {
    if (text.empty()) return -1;
    const int line = std::atoi(text.c_str());
    return line >= 0 && line < kLineCount ? line : -1;
}

}  // namespace

// The two build steps come first because they set the pointers that are registered for enabling
// here. Send All is not registered, so it stays usable without a selection and SendAll then shows
// the message.
CIoDlg::CIoDlg(CIoObj* panel, QWidget* parent)
    : CConfigPanelDlg("IoDlg", kWidth, kHeight, panel, parent) {
    BuildInput();
    BuildOutput();
    AddSendAll(kWidth - 68, 206, 64, 14);
    EnableWithSelection({filterFreq_, gain_, voltAmpl_, line_});
    for (const CRadioGroup* group : {filterState_, low_, inPolarity_, currAmpl_, currState_,
                                     outPolarity_, outType_, ttlSource_, ttlState_})
        EnableWithSelection(group);
}

// The cast holds because the constructor accepts only a CIoObj. The reference leads into the panel
// object, so what is written through it is still there after the dialog has closed.
IoValues& CIoDlg::Values() { return static_cast<CIoObj*>(panel_)->values; }

// The frequency and gain lists are the two editable ones: a pick goes to the handlers connected
// here, a typed value waits for Enter or Send All.
void CIoDlg::BuildInput() {
    QGroupBox* input = AddGroup(nullptr, "INPUT", kInputGroup, kValuesX, 24, 100, 172);
    filterFreq_ = AddList(input, ":FILT:FRE&Q", kFilterFreqLabel, kFilterFreq, 138, 40, 40, 48,
                          {"MIN", "MAX"}, true);
    gain_ = AddList(input, ":&GAIN:", kGainLabel, kGain, 138, 60, 40, 48, {"MIN", "MAX"}, true);
    filterState_ = AddRadioGroup(input, ":FILT:LP&ASS:STATE", kFilterStateGroup, 138, 84, 88, 26,
                                 {"ON", "OFF"}, {kFilterOn, kFilterOff}, 2);
    low_ = AddRadioGroup(input, ":LO&W", kLowGroup, 138, 118, 88, 26, {"FLOAT", "WAGNER"},
                         {kLowFloat, kLowWagner}, 2);
    // Both polarity groups read ":POL", and L is its only free key: Alt+L
    // goes to one, then the other.
    inPolarity_ = AddRadioGroup(input, ":PO&L", kInPolGroup, 138, 152, 88, 26, {"NORM", "INV"},
                                {kInPolNorm, kInPolInv}, 2);

    // QComboBox emits activated for the operator's choice, even of the item already shown, and not
    // for setCurrentIndex. Restoring or clearing a list therefore sends nothing.
    connect(filterFreq_, &QComboBox::activated, this, &CIoDlg::PickFilterFreq);
    connect(gain_, &QComboBox::activated, this, &CIoDlg::PickGain);
    SendsKeyword(filterState_, &IoValues::filterState, kOnOff, &CInstrObj::SetInputFilterState);
    SendsKeyword(low_, &IoValues::low, kLowKeywords, &CInstrObj::SetInputLow);
    SendsKeyword(inPolarity_, &IoValues::inPolarity, kPolarities, &CInstrObj::SetInputPolarity);
}

// The voltage and line lists are pick-only, so their handlers and LineNumber deal with just the
// items given here.
void CIoDlg::BuildOutput() {
    QGroupBox* output = AddGroup(nullptr, "OUTPUT", kOutputGroup, 236, 24, 184, 172);
    currAmpl_ = AddRadioGroup(output, ":C&UR:AMPL", kCurrAmplGroup, 242, 36, 84, 26, {"MIN", "MAX"},
                              {kCurrAmplMin, kCurrAmplMax}, 2);
    currState_ = AddRadioGroup(output, ":CU&RR:STATE", kCurrStateGroup, 330, 36, 84, 26,
                               {"ON", "OFF"}, {kCurrOn, kCurrOff}, 2);
    outPolarity_ = AddRadioGroup(output, ":PO&L", kOutPolGroup, 242, 68, 84, 26, {"NORM", "INV"},
                                 {kOutPolNorm, kOutPolInv}, 2);
    outType_ = AddRadioGroup(output, ":T&YPE", kTypeGroup, 330, 68, 84, 26, {"PASS", "ACT"},
                             {kTypePass, kTypeAct}, 2);
    voltAmpl_ = AddList(output, ":&VOLT:AMPL", kVoltAmplLabel, kVoltAmpl, 242, 104, 44, 40,
                        {"MIN", "MAX", "0", "1", "2", "5", "10"}, false);
    ttlSource_ =
        AddRadioGroup(output, ":&TTLT:SOUR", kTtlSourceGroup, 242, 124, 172, 26,
                      {"TRIG", "FTR", "SCP", "ALG"}, {kTtlTrig, kTtlFtr, kTtlScp, kTtlAlg}, 4);
    ttlState_ = AddRadioGroup(output, ":TTLT:STAT&E", kTtlStateGroup, 242, 156, 84, 26,
                              {"ON", "OFF"}, {kTtlOn, kTtlOff}, 2);
    line_ = AddList(output, "L&ine #:", kLineLabel, kLine, 330, 164, 28, 40,
                    {"0", "1", "2", "3", "4", "5", "6", "7"}, false);

    SendsKeyword(currAmpl_, &IoValues::currAmpl, kMinMax, &CInstrObj::SetOutputCurrAmpl);
    SendsKeyword(currState_, &IoValues::currState, kOnOff, &CInstrObj::SetOutputCurrState);
    SendsKeyword(outPolarity_, &IoValues::outPolarity, kPolarities, &CInstrObj::SetOutputPolarity);
    SendsKeyword(outType_, &IoValues::outType, kTypeKeywords, &CInstrObj::SetOutputType);
    connect(voltAmpl_, &QComboBox::activated, this, &CIoDlg::PickVoltAmpl);
    // The TTL groups have handlers of their own because their instrument calls take no channel
    // list, which SendsKeyword's setter signature requires.
    ttlSource_->OnClicked([this](int index) { ClickTtlSource(index); });
    ttlState_->OnClicked([this](int index) { ClickTtlState(index); });
    connect(line_, &QComboBox::activated, this, &CIoDlg::PickLine);
}

// Connects a group to one saved field, one keyword table and one setter. Clicking OFF in the
// filter state group gives index 1: filterState becomes 1 and SetInputFilterState gets the channel
// list and "OFF". The table needs an entry for each button and must live as long as the group,
// since only its address is kept.
void CIoDlg::SendsKeyword(CRadioGroup* group, int IoValues::*saved, const char* const* keywords,
                          void (CInstrObj::*send)(const char*, const char*)) {
    // These are captured by value because the handler runs long after SendsKeyword has returned.
    // The inner lambdas may capture by reference, as SendNow uses them before the click handler
    // ends.
    group->OnClicked([this, group, saved, keywords, send](int index) {
        Values().*saved = index;
        SendNow([&](CInstrObj& instrument,
                    const char* list) { (instrument.*send)(list, keywords[index]); },
                [&] { Clear(group, Values().*saved); });
    });
}

// The index is the item's position, 0 for MIN and 1 for MAX, and so also selects the keyword.
void CIoDlg::PickFilterFreq(int index) {
    Values().filterFreq = kMinMax[index];
    SendNow([&](CInstrObj& instrument,
                const char* list) { instrument.SetInputFilterFreq(list, kMinMax[index]); },
            [this] { ClearText(filterFreq_, Values().filterFreq); });
}

void CIoDlg::PickGain(int index) {
    Values().gain = kMinMax[index];
    SendNow([&](CInstrObj& instrument,
                const char* list) { instrument.SetInputGain(list, kMinMax[index]); },
            [this] { ClearText(gain_, Values().gain); });
}

// The item's own text is saved, not the converted argument, because RestoreText looks the saved
// text up among the items.
void CIoDlg::PickVoltAmpl(int index) {
    const std::string item = voltAmpl_->itemText(index).toLatin1().toStdString();
    Values().voltAmpl = item;
    // MIN and MAX read as no number and go as they are.
    const std::string value = NumberArgument(item, kEngVoltage, "%.3g", true);
    SendNow([&](CInstrObj& instrument,
                const char* list) { instrument.SetOutputVoltAmpl(list, value.c_str()); },
            [this] { ClearText(voltAmpl_, Values().voltAmpl); });
}

void CIoDlg::ClickTtlSource(int index) {
    Values().ttlSource = index;
    // The source is the whole instrument's, but it still needs a selection.
    SendNow([&](CInstrObj& instrument,
                const char*) { instrument.SetTtlTrigSource(kTtlSources[index]); },
            [this] { Clear(ttlSource_, Values().ttlSource); });
}

void CIoDlg::ClickTtlState(int index) {
    Values().ttlState = index;
    const int line = LineNumber(Text(line_));
    // Without a line the state is kept for the line's list to send.
    SendNow(
        [&](CInstrObj& instrument, const char*) {
            if (line >= 0) instrument.SetOutputTtlTrig(line, kOnOff[index]);
        },
        [this] { Clear(ttlState_, Values().ttlState); });
}

// The line is saved even when there is no state to send yet. Once a state is checked, each pick
// sends that state to the picked line, and the state of a line picked earlier is not changed by
// it.
void CIoDlg::PickLine(int index) {
    const std::string text = line_->itemText(index).toLatin1().toStdString();
    Values().line = text;
    const int line = LineNumber(text);
    const int state = ttlState_->Checked();
    // No selection needed; a failure is reported and nothing is cleared.
    if (line >= 0 && state != kNoChoice)
        GuardedCall([&] { Instrument()->SetOutputTtlTrig(line, kOnOff[state]); });
}

// Sends what was typed into the frequency or gain list, whichever has the focus. The selection is
// tested before the focus, so Enter without channels shows the message wherever the focus is.
// Unlike a pick, a typed text is saved only after its call succeeded.
void CIoDlg::EnterKeyAction() {
    const char* list = ChannelList();
    if (!list) {
        ShowNoChannels();
        return;
    }
    const std::string channels = list;
    if (HasFocus(filterFreq_)) {
        const std::string text = Text(filterFreq_);
        // What is sent and what is saved can differ: typing 1234.5 sends 1.23e+03 if it parses as
        // that number, while the saved text stays as typed, so the list shows it again unchanged.
        const std::string value = NumberArgument(text, kEngFrequency, "%.3g", true);
        if (GuardedCall([&] { Instrument()->SetInputFilterFreq(channels.c_str(), value.c_str()); }))
            Values().filterFreq = text;
        else
            ClearText(filterFreq_, Values().filterFreq);
    } else if (HasFocus(gain_)) {
        // Gain is passed on exactly as typed, without the number conversion, and SendAllValues
        // does the same.
        const std::string text = Text(gain_);
        if (GuardedCall([&] { Instrument()->SetInputGain(channels.c_str(), text.c_str()); }))
            Values().gain = text;
        else
            ClearText(gain_, Values().gain);
    }
}

// Fills the controls from the saved values without calling the instrument. It relies on the
// constructor having built them all, and a field holding kNoChoice leaves its group with no button
// checked.
void CIoDlg::RestoreValues() {
    const IoValues& v = Values();
    RestoreText(filterFreq_, v.filterFreq);
    RestoreText(gain_, v.gain);
    filterState_->Check(v.filterState);
    low_->Check(v.low);
    inPolarity_->Check(v.inPolarity);
    currAmpl_->Check(v.currAmpl);
    currState_->Check(v.currState);
    outPolarity_->Check(v.outPolarity);
    outType_->Check(v.outType);
    ttlSource_->Check(v.ttlSource);
    ttlState_->Check(v.ttlState);
    RestoreText(voltAmpl_, v.voltAmpl);
    RestoreText(line_, v.line);
}

// Reads the controls, not the saved values, so a text typed but not confirmed with Enter is sent
// too. The saved values are left as they are. Nothing is caught here: an exception from a setter
// leaves the later ones uncalled and ends in SendAll's GuardedCall.
void CIoDlg::SendAllValues(CInstrObj& instrument, const char* list) {
    const std::string freq = Text(filterFreq_);
    // An empty text means no value. The string NumberArgument returns is a temporary that lives
    // until the setter call has ended, so passing its c_str() works here; keeping that pointer for
    // later would not.
    if (!freq.empty())
        instrument.SetInputFilterFreq(list,
                                      NumberArgument(freq, kEngFrequency, "%.3g", true).c_str());
    const std::string gain = Text(gain_);
    if (!gain.empty()) instrument.SetInputGain(list, gain.c_str());
    // Index 0 is a real choice (ON), so the test is against kNoChoice and not against zero.
    if (int i = filterState_->Checked(); i != kNoChoice)
        instrument.SetInputFilterState(list, kOnOff[i]);
    if (int i = low_->Checked(); i != kNoChoice) instrument.SetInputLow(list, kLowKeywords[i]);
    if (int i = inPolarity_->Checked(); i != kNoChoice)
        instrument.SetInputPolarity(list, kPolarities[i]);
    if (int i = currAmpl_->Checked(); i != kNoChoice)
        instrument.SetOutputCurrAmpl(list, kMinMax[i]);
    if (int i = currState_->Checked(); i != kNoChoice)
        instrument.SetOutputCurrState(list, kOnOff[i]);
    if (int i = outPolarity_->Checked(); i != kNoChoice)
        instrument.SetOutputPolarity(list, kPolarities[i]);
    if (int i = outType_->Checked(); i != kNoChoice)
        instrument.SetOutputType(list, kTypeLongKeywords[i]);
    // Takes no channel list: the source is one setting for the whole instrument.
    if (int i = ttlSource_->Checked(); i != kNoChoice) instrument.SetTtlTrigSource(kTtlSources[i]);
    const int line = LineNumber(Text(line_));
    // State and line are needed together; with either one missing, nothing is sent for the pair.
    if (int i = ttlState_->Checked(); i != kNoChoice && line >= 0)
        instrument.SetOutputTtlTrig(line, kOnOff[i]);
}
