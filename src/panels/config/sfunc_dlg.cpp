/*
 * Sets the measuring function of the selected channels, with the range and sensor details that go
 * with it. BuildControls creates the controls and connects them to handlers that save the new
 * choice in the panel object's SfuncValues. A handler then sends a command through SendNow,
 * provided the command's other parts are chosen too; the voltage range and the plain function need
 * no other part. RestoreValues puts the saved choices back into the controls, while SendAllValues
 * gathers complete commands partly from the controls and partly from the saved values.
 */
#include "panels/config/sfunc_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

#include "instrument/instr_obj.h"
#include "panels/config/sfunc_obj.h"
#include "resources/config_ids.h"

namespace {

using namespace SfuncDlgIds;

constexpr int kWidth = 392;
constexpr int kHeight = 228;

// The range lists' items, sent as they read, by position.
constexpr const char* kRanges[] = {".0625", ".25", "1", "4", "16", "AUTO"};
// A saved sub-type is a position in this table. BuildControls lists positions 0 to 12 one by one,
// so a new entry has to be added there too.
constexpr const char* kSubTypes[] = {"85", "92", "2250", "5000", "10000", "E", "EEXT",
                                     "J",  "K",  "N",    "R",    "S",     "T"};
// Position 7 is Q350 for the button's text, its BridgeId and the keyword sent, so one order serves
// all three.
constexpr const char* kBridges[] = {"FBEN", "FBP",  "FPO",  "HBEN", "HPO",
                                    "QUAR", "Q120", "Q350", "USER"};
constexpr const char* kCurrents[] = {"MIN", "MAX"};

constexpr int kRangeLabelWidth = 30;
constexpr int kListWidth = 44;

// Works for lists as well as buttons, because a QComboBox with nothing selected has the index -1,
// the value of kNoChoice.
bool Chosen(int choice) { return choice != kNoChoice; }

}  // namespace

CSfuncDlg::CSfuncDlg(CSfuncObj* panel, QWidget* parent)
    : CConfigPanelDlg("SfuncDlg", kWidth, kHeight, panel, parent) {
    BuildControls();
    QWidget* sendAll = AddSendAll(kWidth - 68, 206, 64, 14);
    // Every operation in this dialog takes a channel list, so every control waits for a selection.
    // The pointers are set by BuildControls, which has to run first.
    EnableWithSelection({resRange_, strRange_, tempRange_, subType_, voltRange_, sendAll});
    for (const CRadioGroup* group : {excite_, bridge_, tempType_, function_})
        EnableWithSelection(group);
}

SfuncValues& CSfuncDlg::Values() { return static_cast<CSfuncObj*>(panel_)->values; }

void CSfuncDlg::BuildControls() {
    // The four range lists get the same six items, so a position means the same in each and can
    // index kRanges directly: 5 is AUTO.
    const auto ranges = {kRanges[0], kRanges[1], kRanges[2], kRanges[3], kRanges[4], kRanges[5]};

    QGroupBox* res = AddGroup(nullptr, "FUNC:RES", kResGroup, kValuesX, 24, 120, 60);
    excite_ = AddRadioGroup(res, "E&xcite Cur", kExciteGroup, 138, 36, 108, 26, {"Min", "Max"},
                            {kExciteMin, kExciteMax}, 2);
    resRange_ = AddList(res, "&Range", kResRangeLabel, kResRange, 138, 66, kRangeLabelWidth,
                        kListWidth, ranges, false);

    QGroupBox* temp = AddGroup(nullptr, "FUNC:TEMP", kTempGroup, kValuesX, 88, 120, 76);
    tempType_ = AddRadioGroup(temp, "&Type", kTempTypeGroup, 138, 100, 108, 26,
                              {"RTD", "THER", "TC"}, {kTempRtd, kTempTher, kTempTc}, 3);
    subType_ =
        AddList(temp, "SubT&ype", kSubTypeLabel, kSubType, 138, 130, kRangeLabelWidth, kListWidth,
                {kSubTypes[0], kSubTypes[1], kSubTypes[2], kSubTypes[3], kSubTypes[4], kSubTypes[5],
                 kSubTypes[6], kSubTypes[7], kSubTypes[8], kSubTypes[9], kSubTypes[10],
                 kSubTypes[11], kSubTypes[12]},
                false);
    tempRange_ = AddList(temp, "R&ange", kTempRangeLabel, kTempRange, 138, 146, kRangeLabelWidth,
                         kListWidth, ranges, false);

    QGroupBox* volt = AddGroup(nullptr, "FUNC:VOLT", kVoltGroup, kValuesX, 168, 120, 28);
    voltRange_ = AddList(volt, "Ran&ge", kVoltRangeLabel, kVoltRange, 138, 179, kRangeLabelWidth,
                         kListWidth, ranges, false);

    QGroupBox* str = AddGroup(nullptr, "FUNC:STR", kStrGroup, 256, 24, 132, 108);
    bridge_ = AddRadioGroup(str, "&Bridge Type", kBridgeGroup, 262, 36, 120, 48,
                            {kBridges[0], kBridges[1], kBridges[2], kBridges[3], kBridges[4],
                             kBridges[5], kBridges[6], kBridges[7], kBridges[8]},
                            {BridgeId(0), BridgeId(1), BridgeId(2), BridgeId(3), BridgeId(4),
                             BridgeId(5), BridgeId(6), BridgeId(7), BridgeId(8)},
                            3);
    strRange_ = AddList(str, "Rang&e", kStrRangeLabel, kStrRange, 262, 92, kRangeLabelWidth,
                        kListWidth, ranges, false);

    // The group's title leads to its buttons.
    function_ = AddRadioGroup(nullptr, "F&UNC:", kFuncGroup, 256, 136, 132, 28,
                              {"COND", "FREQ", "TOT"}, {kFuncCond, kFuncFreq, kFuncTot}, 3);

    // OnClicked reaches only the buttons already in a group, so these calls have to follow the
    // AddRadioGroup calls.
    excite_->OnClicked([this](int index) { ClickExcite(index); });
    bridge_->OnClicked([this](int index) { ClickBridge(index); });
    tempType_->OnClicked([this](int index) { ClickTempType(index); });
    function_->OnClicked([this](int index) { ClickFunction(index); });
    connect(resRange_, &QComboBox::activated, this, &CSfuncDlg::PickResRange);
    connect(strRange_, &QComboBox::activated, this, &CSfuncDlg::PickStrRange);
    connect(tempRange_, &QComboBox::activated, this, &CSfuncDlg::PickTempRange);
    connect(subType_, &QComboBox::activated, this, &CSfuncDlg::PickSubType);
    connect(voltRange_, &QComboBox::activated, this, &CSfuncDlg::PickVoltRange);
}

// Current and range form one command. The range is read from the list itself, where -1 means
// nothing is picked; with range position 2, a click on Max sends MAX and 1.
void CSfuncDlg::ClickExcite(int index) {
    SfuncValues& v = Values();
    v.excite = index;
    const int range = resRange_->currentIndex();
    if (!Chosen(range)) return;
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetFuncResistance(list, kCurrents[index], kRanges[range]);
        },
        [&] { Clear(excite_, v.excite); });
}

// The other half of the pair: the range is the new position and the current comes from the checked
// button, so whichever is chosen second sends the command.
void CSfuncDlg::PickResRange(int position) {
    SfuncValues& v = Values();
    v.resRange = position;
    const int current = excite_->Checked();
    if (!Chosen(current)) return;
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetFuncResistance(list, kCurrents[current], kRanges[position]);
        },
        [&] { ClearPosition(resRange_, v.resRange); });
}

void CSfuncDlg::ClickBridge(int index) {
    SfuncValues& v = Values();
    v.bridge = index;
    const int range = strRange_->currentIndex();
    // Without a range the bridge is only remembered. With range position 1, a click on HBEN sends
    // HBEN and .25.
    if (!Chosen(range)) return;
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetFuncStrain(list, kBridges[index], kRanges[range]);
        },
        [&] { Clear(bridge_, v.bridge); });
}

void CSfuncDlg::PickStrRange(int position) {
    SfuncValues& v = Values();
    v.strRange = position;
    const int bridge = bridge_->Checked();
    if (!Chosen(bridge)) return;
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetFuncStrain(list, kBridges[bridge], kRanges[position]);
        },
        [&] { ClearPosition(strRange_, v.strRange); });
}

// Reads both positions from the saved values without testing them, so callers first check that
// neither is kNoChoice.
void CSfuncDlg::SendTemperature(CInstrObj& instrument, const char* list, const SfuncValues& v) {
    // The operation names the sensor type from the sub-type.
    instrument.SetFuncTemperature(list, kSubTypes[v.subType], kRanges[v.tempRange]);
}

void CSfuncDlg::ClickTempType(int index) {
    SfuncValues& v = Values();
    v.tempType = index;
    // SendTemperature takes its parts from the saved values, so what the lists show is copied
    // there before the test. Sub-type position 8 with range position 5 sends K and AUTO.
    v.subType = subType_->currentIndex();
    v.tempRange = tempRange_->currentIndex();
    if (!Chosen(v.subType) || !Chosen(v.tempRange)) return;
    SendNow([&](CInstrObj& instrument, const char* list) { SendTemperature(instrument, list, v); },
            [&] { Clear(tempType_, v.tempType); });
}

void CSfuncDlg::PickTempRange(int position) {
    SfuncValues& v = Values();
    v.tempRange = position;
    v.subType = subType_->currentIndex();
    // The sensor type is not an argument of the command, yet nothing is sent until one is chosen.
    if (!Chosen(v.subType) || !Chosen(v.tempType)) return;
    SendNow([&](CInstrObj& instrument, const char* list) { SendTemperature(instrument, list, v); },
            [&] { ClearPosition(tempRange_, v.tempRange); });
}

void CSfuncDlg::PickSubType(int position) {
    SfuncValues& v = Values();
    v.subType = position;
    v.tempRange = tempRange_->currentIndex();
    if (!Chosen(v.tempRange) || !Chosen(v.tempType)) return;
    SendNow([&](CInstrObj& instrument, const char* list) { SendTemperature(instrument, list, v); },
            [&] { ClearPosition(subType_, v.subType); });
}

// A voltage range is complete by itself, so a pick goes straight to SendNow.
void CSfuncDlg::PickVoltRange(int position) {
    SfuncValues& v = Values();
    v.voltRange = position;
    SendNow([&](CInstrObj& instrument,
                const char* list) { instrument.SetFuncVoltage(list, kRanges[position]); },
            [&] { ClearPosition(voltRange_, v.voltRange); });
}

void CSfuncDlg::ClickFunction(int index) {
    SfuncValues& v = Values();
    v.function = index;
    // Kinds 0, 1, 2: COND, FREQ, TOT, in the buttons' order.
    SendNow(
        [&](CInstrObj& instrument, const char* list) { instrument.SetSenseFunction(list, index); },
        [&] { Clear(function_, v.function); });
}

// Check uses setChecked, which does not emit clicked, so restoring the buttons sends nothing.
void CSfuncDlg::RestoreValues() {
    const SfuncValues& v = Values();
    excite_->Check(v.excite);
    bridge_->Check(v.bridge);
    tempType_->Check(v.tempType);
    function_->Check(v.function);
    RestorePosition(resRange_, v.resRange);
    RestorePosition(strRange_, v.strRange);
    RestorePosition(tempRange_, v.tempRange);
    RestorePosition(subType_, v.subType);
    RestorePosition(voltRange_, v.voltRange);
}

// The commands are independent: one with a part not chosen is skipped without holding up the
// others.
void CSfuncDlg::SendAllValues(CInstrObj& instrument, const char* list) {
    const SfuncValues& v = Values();
    if (const int range = voltRange_->currentIndex(); Chosen(range))
        instrument.SetFuncVoltage(list, kRanges[range]);
    if (Chosen(v.tempRange) && Chosen(v.tempType) && Chosen(v.subType))
        SendTemperature(instrument, list, v);
    if (const int kind = function_->Checked(); Chosen(kind))
        instrument.SetSenseFunction(list, kind);
    // The bridge is read from the buttons and the range from the saved values; both must be
    // chosen, or kNoChoice would be used as an index.
    if (const int bridge = bridge_->Checked(); Chosen(v.strRange) && Chosen(bridge))
        instrument.SetFuncStrain(list, kBridges[bridge], kRanges[v.strRange]);
    if (const int current = excite_->Checked(); Chosen(v.resRange) && Chosen(current))
        instrument.SetFuncResistance(list, kCurrents[current], kRanges[v.resRange]);
}
