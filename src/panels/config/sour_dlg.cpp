/*
 * Builds the dialog for the source outputs, pulse and sample times, input debounce and threshold,
 * and calibrations, and turns what the operator does into instrument calls. Radio and list choices
 * are stored in the panel object's values and then sent, while a typed time is stored only after
 * its send succeeded. RestoreValues fills the controls from those values, and SendAllValues sends
 * most of them again. The tare and the self-calibration share RunCalibration, which lengthens the
 * instrument's time-out, starts a worker job and waits in a modal dialog that can be left while
 * the job still runs.
 */
#include "panels/config/sour_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <iterator>
#include <memory>

#include "app/progress_wait_dlg.h"
#include "common/eng_units.h"
#include "instrument/instr_obj.h"
#include "panels/config/sour_obj.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "resources/config_ids.h"
#include "resources/sens_sour_ids.h"
#include "resources/string_table.h"

namespace {

using namespace SourDlgIds;

constexpr int kWidth = 424;
constexpr int kHeight = 228;

constexpr int kConfirmString = 127;
constexpr const char* kSelfCalPassed = "*CAL? passed";

// What each button sends.
constexpr const char* kOnOff[] = {"ON", "OFF"};
// The order must match the buttons made in BuildSource, because a button's index picks its
// keyword: Pulse is button 1 and sends PULS.
constexpr const char* kFunctions[] = {"COND", "PULS", "SQU"};

// The debounce items as shown, and what each position sends in seconds; the
// values are not read from the texts.
constexpr const char* kDebounceItems[] = {
    "0 (none)", "150 us",  "300us",   "600 us",   "1.2 ms",   "2.4 ms",   "4.8 ms",  "9.6 ms",
    "19.2 ms ", "38.4 ms", "76.6 ms", "153.6 ms", "307.2 ms", "614.4 ms", "1.229 S", "2.458 S"};
constexpr double kDebounceSeconds[] = {0,      0.00015, 0.0003, 0.0006, 0.0012, 0.0024,
                                       0.0048, 0.0096,  0.0192, 0.0384, 0.0766, 0.1536,
                                       0.3072, 0.6144,  1.229,  2.458};
// A list position indexes the seconds without a check, so both arrays must have the same length.
// Only the length is tested here; the order has to be kept by hand.
static_assert(std::size(kDebounceItems) == std::size(kDebounceSeconds));

constexpr int kFieldWidth = 70;

bool Chosen(int choice) { return choice != kNoChoice; }

}  // namespace

CSourDlg::CSourDlg(CSourObj* panel, QWidget* parent)
    : CConfigPanelDlg("SourDlg", kWidth, kHeight, panel, parent) {
    // The builders come before the EnableWithSelection calls because they set the pointers passed
    // there. The tare button has no member of its own and is found by its id as object name.
    BuildSource();
    BuildInput();
    BuildTimes();
    BuildCalibration();
    QWidget* sendAll = AddSendAll(kWidth - 68, 206, 64, 14);
    // The sample timer and the calibration buttons other than the tare stay
    // enabled; the threshold query follows its own rule.
    EnableWithSelection(
        {period_, width_, debounce_, sendAll, findChild<QPushButton*>(QString::number(kCalTare))});
    for (const CRadioGroup* group : {fm_, function_, pulm_}) EnableWithSelection(group);
}

// The constructor accepts only a CSourObj, which is what makes this unchecked cast valid.
CSourObj* CSourDlg::Obj() { return static_cast<CSourObj*>(panel_); }
SourValues& CSourDlg::Values() { return Obj()->values; }

void CSourDlg::BuildSource() {
    // The buttons are no wider than their texts need: a click right of a
    // text misses its button.
    fm_ = AddRadioGroup(nullptr, "SO&UR:FM", kFmGroup, kValuesX, 24, 60, 26, {"ON", "OFF"},
                        {kFmOn, kFmOff}, 2);
    pulm_ = AddRadioGroup(nullptr, "SOUR:PU&LM", kPulmGroup, kValuesX + 64, 24, 60, 26,
                          {"ON", "OFF"}, {kPulmOn, kPulmOff}, 2);
    function_ = AddRadioGroup(nullptr, "SOU&R:FUNC", kFuncGroup, kValuesX, 54, 60, 46,
                              {"Condition", "Pulse", "Square"},
                              {kFuncCondition, kFuncPulse, kFuncSquare}, 1);

    // Each group keeps its own choice.
    struct Sends {
        CRadioGroup* group;
        int SourValues::*saved;
        const char* const* keywords;
        void (CInstrObj::*send)(const char*, const char*);
    };
    // One handler serves all three groups: each entry pairs a group with the member that stores
    // its choice, the keywords by button index and the instrument call that sends them.
    for (const Sends& s :
         {Sends{fm_, &SourValues::fm, kOnOff, &CInstrObj::SetSourceFm},
          Sends{function_, &SourValues::function, kFunctions, &CInstrObj::SetSourceFunction},
          Sends{pulm_, &SourValues::pulm, kOnOff, &CInstrObj::SetSourcePulm}}) {
        // The entry is captured by value because the table is gone when BuildSource returns, while
        // the handler stays connected.
        s.group->OnClicked([this, s](int index) {
            Values().*s.saved = index;
            SendNow([&](CInstrObj& instrument,
                        const char* list) { (instrument.*s.send)(list, s.keywords[index]); },
                    [&] { Clear(s.group, Values().*s.saved); });
        });
    }
}

void CSourDlg::BuildInput() {
    QGroupBox* threshold =
        AddGroup(nullptr, "INP:THReshold?", kThresholdGroup, kValuesX + 64, 54, 60, 46);
    thresholdQuery_ = PlaceIn(threshold, new QPushButton("INP:&THR?", threshold), kThresholdQuery,
                              kValuesX + 70, 65, 48, 14);
    // A focused auto-default button in a dialog would take the Enter key, which here is meant for
    // the time fields.
    thresholdQuery_->setAutoDefault(false);
    threshold_ =
        PlaceIn(threshold, new QLineEdit(threshold), kThresholdResult, kValuesX + 70, 83, 48, 12);
    threshold_->setReadOnly(true);
    threshold_->setAccessibleName("Threshold level");
    connect(thresholdQuery_, &QPushButton::clicked, this, &CSourDlg::QueryThreshold);

    debounce_ =
        AddList(nullptr, "INP:DE&Bounce", kDebounceLabel, kDebounce, kValuesX, 107, 56, 68,
                {kDebounceItems[0], kDebounceItems[1], kDebounceItems[2], kDebounceItems[3],
                 kDebounceItems[4], kDebounceItems[5], kDebounceItems[6], kDebounceItems[7],
                 kDebounceItems[8], kDebounceItems[9], kDebounceItems[10], kDebounceItems[11],
                 kDebounceItems[12], kDebounceItems[13], kDebounceItems[14], kDebounceItems[15]},
                false);
    // The activated signal comes only from the operator's own pick, not from a position set by
    // code, so restoring the list sends nothing. Picking the same item again does send it again.
    connect(debounce_, &QComboBox::activated, this, &CSourDlg::PickDebounce);
}

void CSourDlg::BuildTimes() {
    QGroupBox* times = AddGroup(nullptr, "", kTimesFrame, 260, 24, 160, 96);
    period_ = AddFieldBelow(times, "PULS:P&ER(25e-6 - 7.8125e-3)", kPulsePeriodLabel, kPulsePeriod,
                            266, 31, 148, kFieldWidth);
    width_ = AddFieldBelow(times, "PULS:&WID (7.87e-6 - 7.8125e-3)", kPulseWidthLabel, kPulseWidth,
                           266, 59, 148, kFieldWidth);
    sampleTimer_ = AddFieldBelow(times, "SAMP:T&IM (1e-5 - 16.3825e-3 )", kSampleTimerLabel,
                                 kSampleTimer, 266, 87, 148, kFieldWidth);
}

void CSourDlg::BuildCalibration() {
    QGroupBox* cal = AddGroup(nullptr, "", kCalFrame, kValuesX, 126, 288, 46);
    // Five buttons and few free letters: the tare buttons share theirs with
    // other controls, so Alt only moves the focus to them.
    struct Button {
        const char* text;
        int id;
        int x, y;
        // Null for the reset and the two store buttons, which are connected to their own lambdas
        // after the loop.
        void (CSourDlg::*action)();
    };
    const Button buttons[] = {
        {"CAL:&TARE", kCalTare, 138, 134, &CSourDlg::CalTare},
        {"CAL:TARE:&RESET", kCalTareReset, 230, 134, nullptr},
        {"CAL:STORE:TAR&E", kCalStoreTare, 322, 134, nullptr},
        {"*C&AL?", kSelfCal, 138, 152, &CSourDlg::SelfCal},
        {"CA&L:STORE ADC", kCalStoreAdc, 230, 152, nullptr},
    };
    for (const Button& b : buttons) {
        auto* button = PlaceIn(cal, new QPushButton(b.text, cal), b.id, b.x, b.y, 88, 14);
        button->setAutoDefault(false);
        if (b.action) connect(button, &QPushButton::clicked, this, b.action);
    }
    // No selection, no confirmation, nothing cleared.
    connect(findChild<QPushButton*>(QString::number(kCalTareReset)), &QPushButton::clicked, this,
            [] { GuardedCall([] { Instrument()->CalTareReset(); }); });
    connect(findChild<QPushButton*>(QString::number(kCalStoreTare)), &QPushButton::clicked, this,
            [] { GuardedCall([] { Instrument()->CalStoreTare(); }); });
    connect(findChild<QPushButton*>(QString::number(kCalStoreAdc)), &QPushButton::clicked, this,
            [] { GuardedCall([] { Instrument()->CalStoreAdc(); }); });
}

void CSourDlg::PickDebounce(int position) {
    SourValues& v = Values();
    v.debounce = position;
    // The position is both what is stored and what picks the number: position 4 shows 1.2 ms and
    // sends 0.0012.
    SendNow([&](CInstrObj& instrument,
                const char* list) { instrument.SetDebounceTime(list, kDebounceSeconds[position]); },
            [&] { ClearPosition(debounce_, v.debounce); });
}

void CSourDlg::QueryThreshold() {
    const char* list = ChannelList();
    if (!list) {
        ShowNoChannels();
        threshold_->clear();
        return;
    }
    const std::string channels = list;
    std::string level;
    if (GuardedCall([&] {
            const char* text = Instrument()->GetThresholdLevel(channels.c_str());
            // Assigning a null pointer to a std::string is undefined, so a null reply becomes
            // empty text. It leaves the field blank, as a failed call does, and no earlier level
            // stays on show.
            level = text ? text : "";
        }))
        threshold_->setText(QString::fromLatin1(level.c_str()));
    else
        threshold_->clear();
}

// No channel and several channels are treated alike: the query is switched off and the level is
// blanked, since it could not be tied to one channel.
void CSourDlg::SelectionCounted(int count) {
    const bool one = count == 1;
    thresholdQuery_->setEnabled(one);
    if (!one) threshold_->clear();
}

void CSourDlg::CalTare() {
    const char* list = ChannelList();
    if (!list) {
        ShowNoChannels();
        return;
    }
    // For a tare the channel list itself is the job's command; SelfCal passes CCalJob::kSelfCal in
    // its place. The list becomes a std::string here, so its text stays fixed while the dialogs of
    // RunCalibration are open.
    RunCalibration(list, false);
}

void CSourDlg::SelfCal() { RunCalibration(CCalJob::kSelfCal, true); }

bool CSourDlg::AwaitRunningCalibration() {
    // The shared pointer keeps the job alive while the wait dialog watches its done flag.
    std::shared_ptr<CCalJob> running = Obj()->calibration.Running();
    if (!running) return true;
    {
        CCalWaitDlg wait(this, running->DoneFlag());
        ExecModal(wait);
    }
    // The dialog closes both when the job ends and when the operator cancels, so the runner is
    // asked again to tell the two apart.
    return !Obj()->calibration.Running();
}

void CSourDlg::RunCalibration(const std::string& command, bool selfCal) {
    // This comes before the time-out is touched: a job left running still needs the long time-out,
    // and its worker restores the normal one at its end, which would cut short a calibration
    // started meanwhile.
    if (!AwaitRunningCalibration()) return;
    if (ShowMessage(LoadString(kConfirmString), MsgButtons::OkCancel) != MsgAnswer::Ok) return;
    CInstrObj* instrument = Instrument();
    // The normal time-out comes back on every way out, unless a cancelled
    // wait left the job running: its worker puts it back when it ends.
    struct TimeoutBack {
        bool leftToWorker = false;
        ~TimeoutBack() {
            if (!leftToWorker) GuardedCall([] { Instrument()->SetTimeout(kNormalTimeoutMs); });
        }
    } timeoutBack;
    // The restoring object already exists at this point, so the normal time-out is set again even
    // when this call fails. The change is from 30 seconds to ten minutes (600000 ms).
    if (!GuardedCall([&] { instrument->SetTimeout(kCalTimeoutMs); })) return;

    std::string result;
    try {
        // Ownership is shared because the worker may go on with the job after a cancelled wait has
        // ended this function.
        auto job = std::make_shared<CCalJob>(command);
        // Made before Start, so that an exception while building the dialog leaves no job running
        // without a wait.
        CCalWaitDlg wait(this, job->DoneFlag());
        Obj()->calibration.Start(job, instrument);
        ExecModal(wait);
        // No result to take means the wait was cancelled before the job ended. Setting the flag
        // keeps the destructor from shortening the time-out under the running job.
        if (!job->TakeResult(result)) {
            timeoutBack.leftToWorker = true;
            return;
        }
    } catch (const std::exception&) {
        // Nothing started on the panel's side: nothing to show.
        return;
    }
    // Only the self-calibration reports an empty result, as passed; a tare with an empty result
    // ends without a message.
    if (selfCal && result.empty()) result = kSelfCalPassed;
    if (!result.empty()) ShowMessage(result);
}

void CSourDlg::EnterTime(QLineEdit* field, const char* name, std::string& saved,
                         const std::function<void(CInstrObj&, const char*)>& send) {
    const std::string text = Text(field);
    // An empty field sends nothing but still reaches the last line, so the stored text is emptied
    // too and SendAllValues then leaves that setting out.
    if (!text.empty()) {
        std::string seconds;
        if (!ConvertedArgument(text, kEngTime, "%g", name, seconds)) return;
        if (!GuardedCall([&] { send(*Instrument(), seconds.c_str()); })) {
            ClearText(field, saved);
            return;
        }
    }
    // Stored as typed, not as the converted seconds, so that a rebuilt dialog shows what the
    // operator entered.
    saved = text;
}

void CSourDlg::EnterKeyAction() {
    const char* list = ChannelList();
    // The copy is what the send callbacks below use. A null list becomes an empty string only to
    // make the copy valid; the pulse fields are not reached without a selection.
    const std::string channels = list ? list : "";
    SourValues& v = Values();
    // The sample timer is the whole instrument's: no selection needed.
    if (HasFocus(sampleTimer_)) {
        EnterTime(
            sampleTimer_, "SAMP:TIM", v.sampleTimer,
            [](CInstrObj& instrument, const char* value) { instrument.SetSampleTimer(value); });
        return;
    }
    if (!list) {
        ShowNoChannels();
        return;
    }
    // The focused field decides what is sent. With the focus anywhere else, Enter sends nothing.
    if (HasFocus(period_)) {
        EnterTime(period_, "PULS:PER", v.pulsePeriod,
                  [&](CInstrObj& instrument, const char* value) {
                      instrument.SetPulsePeriod(channels.c_str(), value);
                  });
    } else if (HasFocus(width_)) {
        EnterTime(width_, "PULS:WID", v.pulseWidth, [&](CInstrObj& instrument, const char* value) {
            instrument.SetPulseWidth(channels.c_str(), value);
        });
    }
}

void CSourDlg::RestoreValues() {
    const SourValues& v = Values();
    fm_->Check(v.fm);
    function_->Check(v.function);
    pulm_->Check(v.pulm);
    period_->setText(QString::fromLatin1(v.pulsePeriod.c_str()));
    width_->setText(QString::fromLatin1(v.pulseWidth.c_str()));
    sampleTimer_->setText(QString::fromLatin1(v.sampleTimer.c_str()));
    RestorePosition(debounce_, v.debounce);
}

void CSourDlg::SendAllValues(CInstrObj& instrument, const char* list) {
    // The saved texts go as typed; the debounce time, the threshold query and
    // the calibrations are not part of it.
    const SourValues& v = Values();
    // Chosen guards the array access, since kNoChoice is not a button index. Settings without a
    // choice or a text are skipped, so the instrument keeps its own values for them.
    if (Chosen(v.fm)) instrument.SetSourceFm(list, kOnOff[v.fm]);
    if (Chosen(v.function)) instrument.SetSourceFunction(list, kFunctions[v.function]);
    if (Chosen(v.pulm)) instrument.SetSourcePulm(list, kOnOff[v.pulm]);
    if (!v.pulsePeriod.empty()) instrument.SetPulsePeriod(list, v.pulsePeriod.c_str());
    if (!v.pulseWidth.empty()) instrument.SetPulseWidth(list, v.pulseWidth.c_str());
    // Sent without the channel list, because this one time applies to the whole instrument.
    if (!v.sampleTimer.empty()) instrument.SetSampleTimer(v.sampleTimer.c_str());
}
