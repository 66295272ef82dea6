/*
 * Lets the operator set sense parameters for the selected channels and passes them on to the
 * instrument. The constructor builds the controls; each click or pick first stores its choice in
 * the panel object's SensValues, then sends it through SendNow once its command is complete. Typed
 * numbers take another path: the Enter key finds the focused field, sends its text and only then
 * saves it. RestoreValues fills the controls from the saved values, and SendAllValues goes through
 * the same values to send whatever is set.
 */
#include "panels/config/sens_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/eng_units.h"
#include "instrument/instr_obj.h"
#include "panels/config/sens_obj.h"
#include "resources/config_ids.h"
#include "resources/sens_sour_ids.h"

namespace {

using namespace SensDlgIds;

constexpr int kWidth = 392;
constexpr int kHeight = 228;

// What each button and list position sends.
constexpr const char* kTypes[] = {"THER", "RTD"};
constexpr const char* kTotModes[] = {"INIT", "TRIG"};
// Only positions are saved and passed around, so the order here has to match the items in
// BuildReference: position 1 is 85 in both.
constexpr const char* kSubTypes[] = {"5000", "85", "92", "1"};
// The first item reads ".0626"; its position sends ".0625".
constexpr const char* kRanges[] = {".0625", ".25", "1", "4", "16", "AUTO"};

// A field whose text goes as typed rather than converted.
constexpr int kAsTyped = -1;

constexpr int kFieldWidth = 60;

bool Chosen(int choice) { return choice != kNoChoice; }

}  // namespace

CSensDlg::CSensDlg(CSensObj* panel, QWidget* parent)
    : CConfigPanelDlg("SensDlg", kWidth, kHeight, panel, parent) {
    // The control pointers are null until both Build methods have run, so the enabling calls come
    // after them.
    BuildReference();
    BuildStrain();
    QWidget* sendAll = AddSendAll(kWidth - 68, 206, 64, 14);
    // The reference temperature needs no selection and stays enabled.
    EnableWithSelection({subType_, range_, refChan_, excitation_, gageFactor_, poisson_,
                         unstrained_, aperture_, sendAll});
    EnableWithSelection(type_);
    EnableWithSelection(totMode_);
}

std::string CSensDlg::FieldArgument(const std::string& text, int kind) {
    return NumberArgument(text, kind, "%g", false);
}

// The cast holds because the constructor takes only a CSensObj. The result refers into the panel
// object, so what is written through it outlasts this dialog.
SensValues& CSensDlg::Values() { return static_cast<CSensObj*>(panel_)->values; }

void CSensDlg::BuildReference() {
    QGroupBox* ref = AddGroup(nullptr, "REF", kRefGroup, kValuesX, 24, 120, 128);
    // The buttons are no wider than their texts need: a click right of a
    // text misses its button.
    type_ =
        AddRadioGroup(ref, "T&ype", kTypeGroup, 138, 34, 84, 26, {"THER", "RTD"}, {kTher, kRtd}, 2);
    subType_ = AddList(ref, "Su&bType", kSubTypeLabel, kSubType, 138, 66, 36, 48,
                       {"5000", "85", "92", "1"}, false);
    range_ = AddList(ref, "&Range", kRangeLabel, kRange, 138, 82, 36, 48,
                     {".0626", ".25", "1", "4", "16", "AUTO"}, false);
    refTemp_ = AddFieldBelow(ref, "REF:&TEMP (-126 - 126 C)", kRefTempLabel, kRefTemp, 138, 100,
                             108, kFieldWidth);
    refChan_ = AddFieldBelow(ref, "R&EF:CHAN (100-163)", kRefChanLabel, kRefChan, 138, 124, 108,
                             kFieldWidth);
    // Both T: Alt+T goes to the reference temperature, then to this group.
    totMode_ = AddRadioGroup(nullptr, "&TOT:RES:MODE", kTotGroup, kValuesX, 156, 84, 26,
                             {"INIT", "TRIG"}, {kTotInit, kTotTrig}, 2);

    type_->OnClicked([this](int index) { ClickType(index); });
    totMode_->OnClicked([this](int index) { ClickTotMode(index); });
    // activated is emitted for the operator's picks only, a pick of the current item included;
    // changing the index from code, as when restoring, does not emit it.
    connect(subType_, &QComboBox::activated, this, &CSensDlg::PickSubType);
    connect(range_, &QComboBox::activated, this, &CSensDlg::PickRange);
}

void CSensDlg::BuildStrain() {
    QGroupBox* strain = AddGroup(nullptr, "", kStrainFrame, 256, 24, 132, 104);
    excitation_ = AddFieldBelow(strain, "STR:E&XC (.01-99)", kExcitationLabel, kExcitation, 262, 30,
                                120, kFieldWidth);
    gageFactor_ = AddFieldBelow(strain, "STR:&GFACT (1-5)", kGageFactorLabel, kGageFactor, 262, 54,
                                120, kFieldWidth);
    poisson_ = AddFieldBelow(strain, "STR:PO&IS (.1-.5)", kPoissonLabel, kPoisson, 262, 78, 120,
                             kFieldWidth);
    unstrained_ = AddFieldBelow(strain, "STR:&UNST (-16 - 16)", kUnstrainedLabel, kUnstrained, 262,
                                102, 120, kFieldWidth);
    QGroupBox* aper = AddGroup(nullptr, "", kApertureFrame, 256, 132, 132, 32);
    aperture_ = AddFieldBelow(aper, "&APER (.001-1 Sec.)", kApertureLabel, kAperture, 262, 138, 120,
                              kFieldWidth);
}

// The type, sub-type and range go out as one command, so nothing is sent until all three are
// chosen. With sub-type position 0 and range position 5 saved, a click on THER sends THER, 5000
// and AUTO.
void CSensDlg::ClickType(int index) {
    SensValues& v = Values();
    v.refType = index;
    if (!Chosen(v.range) || !Chosen(v.subType)) return;
    // The callbacks capture index by reference, so they must not be kept beyond this call. The
    // second gives Clear the type alone; sub-type and range keep their choices.
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetReference(list, kTypes[index], kSubTypes[v.subType], kRanges[v.range]);
        },
        [&] { Clear(type_, v.refType); });
}

void CSensDlg::PickSubType(int position) {
    SensValues& v = Values();
    v.subType = position;
    const int type = type_->Checked();
    if (!Chosen(type) || !Chosen(v.range)) return;
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetReference(list, kTypes[type], kSubTypes[position], kRanges[v.range]);
        },
        [&] { ClearPosition(subType_, v.subType); });
}

void CSensDlg::PickRange(int position) {
    SensValues& v = Values();
    v.range = position;
    const int type = type_->Checked();
    if (!Chosen(type) || !Chosen(v.subType)) return;
    SendNow(
        [&](CInstrObj& instrument, const char* list) {
            instrument.SetReference(list, kTypes[type], kSubTypes[v.subType], kRanges[position]);
        },
        [&] { ClearPosition(range_, v.range); });
}

void CSensDlg::ClickTotMode(int index) {
    SensValues& v = Values();
    v.totMode = index;
    SendNow([&](CInstrObj& instrument,
                const char* list) { instrument.SetTotalizerResetMode(list, kTotModes[index]); },
            [&] { Clear(totMode_, v.totMode); });
}

void CSensDlg::EnterKeyAction() {
    // The reference temperature is sent without a channel list, so it is handled before the tests
    // for enabled controls and selected channels, which would otherwise stop it.
    if (HasFocus(refTemp_)) {
        EnterRefTemp();
        return;
    }
    if (!ControlsEnabled()) return;
    const char* list = ChannelList();
    if (!list) {
        ShowNoChannels();
        return;
    }
    // A copy of its own, so the list stays valid during the conversion and the send, whatever
    // becomes of the buffer behind ChannelList.
    const std::string channels = list;
    SensValues& v = Values();
    struct Entry {
        QLineEdit* field;
        std::string& saved;
        void (CInstrObj::*send)(const char*, const char*);
        int kind;
        const char* name;  // as the field's label names it
    };
    // Each row ties a field to its saved text and its operation. The kinds have to agree with
    // those in SendAllValues, so that Enter and "Send All" give the instrument the same argument.
    const Entry entries[] = {
        {refChan_, v.refChannel, &CInstrObj::SetRefChannel, kAsTyped, "REF:CHAN"},
        {excitation_, v.excitation, &CInstrObj::SetStrainExcitation, kEngVoltage, "STR:EXC"},
        {gageFactor_, v.gageFactor, &CInstrObj::SetStrainGageFactor, kAsTyped, "STR:GFACT"},
        {poisson_, v.poisson, &CInstrObj::SetStrainPoisson, kAsTyped, "STR:POIS"},
        {unstrained_, v.unstrained, &CInstrObj::SetStrainUnstrained, kEngVoltage, "STR:UNST"},
        {aperture_, v.aperture, &CInstrObj::SetFreqAperture, kEngTime, "APER"},
    };
    for (const Entry& e : entries) {
        // At most one field has the focus, so one Enter sends one value; with the focus elsewhere
        // the loop ends without sending.
        if (!HasFocus(e.field)) continue;
        EnterField(e.field, e.saved, e.send, channels.c_str(), e.kind, e.name);
        return;
    }
}

void CSensDlg::EnterRefTemp() {
    std::string& saved = Values().refTemp;
    const std::string text = Text(refTemp_);
    // An empty text skips the call and is saved as it is, which makes SendAllValues leave the
    // reference temperature out.
    if (!text.empty() && !GuardedCall([&] { Instrument()->SetRefTemperature(text.c_str()); })) {
        ClearText(refTemp_, saved);
        return;
    }
    saved = text;
}

void CSensDlg::EnterField(QLineEdit* field, std::string& saved,
                          void (CInstrObj::*send)(const char*, const char*), const char* list,
                          int kind, const char* name) {
    const std::string text = Text(field);
    if (!text.empty()) {
        std::string argument = text;
        if (kind != kAsTyped && !ConvertedArgument(text, kind, "%g", name, argument)) return;
        if (!GuardedCall([&] { (Instrument()->*send)(list, argument.c_str()); })) {
            ClearText(field, saved);
            return;
        }
    }
    // What was typed is kept, not the converted argument, so RestoreValues shows it unchanged and
    // SendAllValues has to convert it again. An emptied field gets here without sending.
    saved = text;
}

// Unset values are restored too: Check(kNoChoice) unchecks every button of a group, and an empty
// text empties its field.
void CSensDlg::RestoreValues() {
    const SensValues& v = Values();
    type_->Check(v.refType);
    totMode_->Check(v.totMode);
    RestorePosition(subType_, v.subType);
    RestorePosition(range_, v.range);
    refTemp_->setText(QString::fromLatin1(v.refTemp.c_str()));
    refChan_->setText(QString::fromLatin1(v.refChannel.c_str()));
    excitation_->setText(QString::fromLatin1(v.excitation.c_str()));
    gageFactor_->setText(QString::fromLatin1(v.gageFactor.c_str()));
    poisson_->setText(QString::fromLatin1(v.poisson.c_str()));
    unstrained_->setText(QString::fromLatin1(v.unstrained.c_str()));
    aperture_->setText(QString::fromLatin1(v.aperture.c_str()));
}

void CSensDlg::SendAllValues(CInstrObj& instrument, const char* list) {
    // From the saved values: a text typed but not entered is not sent.
    const SensValues& v = Values();
    // A partial reference is skipped as a whole; the test also keeps -1 from being used as an
    // index.
    if (Chosen(v.refType) && Chosen(v.subType) && Chosen(v.range))
        instrument.SetReference(list, kTypes[v.refType], kSubTypes[v.subType], kRanges[v.range]);
    if (Chosen(v.totMode)) instrument.SetTotalizerResetMode(list, kTotModes[v.totMode]);
    if (!v.aperture.empty())
        instrument.SetFreqAperture(list, FieldArgument(v.aperture, kEngTime).c_str());
    if (!v.gageFactor.empty()) instrument.SetStrainGageFactor(list, v.gageFactor.c_str());
    if (!v.excitation.empty())
        instrument.SetStrainExcitation(list, FieldArgument(v.excitation, kEngVoltage).c_str());
    if (!v.poisson.empty()) instrument.SetStrainPoisson(list, v.poisson.c_str());
    if (!v.unstrained.empty())
        instrument.SetStrainUnstrained(list, FieldArgument(v.unstrained, kEngVoltage).c_str());
    if (!v.refTemp.empty()) instrument.SetRefTemperature(v.refTemp.c_str());
    if (!v.refChannel.empty()) instrument.SetRefChannel(list, v.refChannel.c_str());
}
