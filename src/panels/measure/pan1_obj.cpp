#include "panels/measure/pan1_obj.h"

#include <algorithm>
#include <chrono>

#include "app/guarded_call.h"
#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "instrument/instr_codes.h"
#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"
#include "panels/measure/pan1_dlg.h"
#include "panels/trigger/trig_wait_dlg.h"
#include "platform/tick_count.h"
#include "resources/string_table.h"

namespace {

constexpr double kOverRange = 9.91e37;  // what an element holds before any reading
constexpr int kMainPanelName = 7;

CInstrObj* Instrument() { return CSfpApp::Instance()->instrument.get(); }

std::atomic<int32_t>& AppReadingState() { return CSfpApp::Instance()->readingState; }

// Failures after which every new reader would fail again at once: the
// instrument is gone or does not answer.
bool EndsAutoUpdate(int32_t status) {
    return status == kStatusConnectionLost || status == kStatusTimeout;
}

}  // namespace

CPan1Obj::CPan1Obj() : CPanel(LoadString(kMainPanelName)) {
    readings_.values.fill(kOverRange);
    AppReadingState() = kReadingIdle;
}

CPan1Obj::~CPan1Obj() {
    // No reader may outlive the panel: it uses the panel and the instrument,
    // and the instrument is destroyed after the panels.
    RequestReaderStop();
    JoinReader();
    // The dialog uses this object's fields while it goes.
    Close();
}

bool CPan1Obj::Measuring(CInstrObj* instrument) {
    return (instrument->GetOperCondition() & kMeasuringBit) != 0;
}

CPan1Dlg* CPan1Obj::Dlg() const { return qobject_cast<CPan1Dlg*>(dialog.data()); }

void CPan1Obj::Show() {
    auto* dlg = new CPan1Dlg(this);
    ShowDialog(dlg);
    dlg->OnInitDialog();
}

void CPan1Obj::PauseReading(bool stopRunningReader) {
    // Paused first: the wait for the reader lets events run, and no tick may
    // start the next reader meanwhile. A reader that has been started but
    // not yet begun waiting counts as running too, or it would abort behind
    // the command's back.
    paused = 1;
    if (stopRunningReader) StopReaderAndWait();
}

void CPan1Obj::ResumeReading() { paused = 0; }

void CPan1Obj::Synchronize() {
    CPan1Dlg* dlg = Dlg();
    if (!dlg) return;
    dlg->SynchronizeScanList();
    // After a reset the measurement the panel waited for is likely gone.
    if (dlg->AwaitsMeasurementEnd() && AppReadingState().load() == kReadingIdle)
        dlg->EvaluateButtons(false);
}

CPan1Obj::Readings CPan1Obj::GetReadings() const {
    std::lock_guard<std::mutex> lock(readingsMutex_);
    return readings_.values;
}

CPan1Obj::ReadingsRecord CPan1Obj::GetReadingsRecord() const {
    std::lock_guard<std::mutex> lock(readingsMutex_);
    return readings_;
}

void CPan1Obj::SetReadings(const Readings& values, int32_t base) {
    const auto now = std::chrono::system_clock::now();
    std::lock_guard<std::mutex> lock(readingsMutex_);
    readings_ = {values, base, now, true};
}

bool CPan1Obj::Guarded() const {
    // Unsigned subtraction keeps the comparison right across the wrap.
    return GetTickCount() - lastStartTick.load() < kGuardMs;
}

void CPan1Obj::DestroyTrigWaitDlg() {
    delete trigWaitDlg;
    trigWaitDlg = nullptr;
}

void CPan1Obj::JoinReader() {
    if (readerThread_.joinable()) readerThread_.join();
}

void CPan1Obj::StartReader() {
    // A reader that reached readerState 0, 2 or 4 has finished its work and is
    // at most returning; collect it before the next one starts.
    JoinReader();
    stopReader = 0;
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        wakeRequested_ = false;  // a trigger sent before this reader began tells it nothing
    }
    readerState = kReaderStarting;
    readerThread_ = std::thread(&CPan1Obj::ReaderMain, this, Instrument());
}

void CPan1Obj::RequestReaderStop() {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    stopReader = 1;
    wake_.notify_all();
}

void CPan1Obj::WakeReader() {
    std::lock_guard<std::mutex> lock(wakeMutex_);
    wakeRequested_ = true;
    wake_.notify_all();
}

void CPan1Obj::AwaitNextPoll() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    const Clock::rep tick = lastTickAt_.load();
    // Without a tick yet the reader's own start sets the phase.
    Clock::time_point due =
        (tick ? Clock::time_point(Clock::duration(tick)) : now) +
        std::chrono::milliseconds(CMainWnd::kTickPeriodMs - static_cast<int>(kGuardMs) -
                                  kReaderPollLeadMs);
    const auto period = std::chrono::milliseconds(CMainWnd::kTickPeriodMs);
    while (due <= now) due += period;
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wake_.wait_until(lock, due, [this] { return wakeRequested_ || stopReader.load(); });
    wakeRequested_ = false;
}

void CPan1Obj::StopReaderAndWait() {
    RequestReaderStop();
    // A reader that has been started but not yet begun polling counts as
    // running: it would otherwise abort behind the caller's back.
    const auto stopped = [this] {
        const int32_t state = readerState.load();
        return state != kReaderStarting && state != kReaderWaiting;
    };
    // Inside a call to a silent instrument the reader notices only at the
    // call's time-out: the window keeps painting meanwhile.
    if (CMainWnd* wnd = CSfpApp::Instance()->mainWnd)
        wnd->AwaitWorker(stopped);
    else
        while (!stopped()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    JoinReader();
}

void CPan1Obj::ReaderMain(CPan1Obj* panel, CInstrObj* instrument) {
    panel->readerState = kReaderWaiting;
    Readings values{};
    int32_t base = kMinBase;
    bool haveValues = false;
    try {
        while (!panel->stopReader.load()) {
            std::unique_lock<std::mutex> lock(panel->readerLock);
            if (!Measuring(instrument)) {
                base = panel->cvtBase.load();
                const double* cvt = instrument->ReadCvt(base, kReadingCount);
                // The result points into the instrument and lives only until
                // its next operation: copy it now. No answer keeps the
                // previous values.
                if (cvt) {
                    std::copy(cvt, cvt + kReadingCount, values.begin());
                    haveValues = true;
                }
                instrument->Initiate();
                panel->lastStartTick = GetTickCount();
                lock.unlock();
                // Published as one set, outside readerLock (no lock nesting).
                if (haveValues) panel->SetReadings(values, base);
                panel->readerState = kReaderDone;
                return;
            }
            lock.unlock();
            panel->AwaitNextPoll();
        }
        instrument->Abort();
        panel->readerState = kReaderNone;
    } catch (const InstrFailure&) {
        if (haveValues) panel->SetReadings(values, base);
        panel->readerState = kReaderFailed;
    }
}

void CPan1Obj::Tick() {
    lastTickAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
    CInstrObj* instrument = Instrument();
    if (!instrument) return;
    const int32_t state = AppReadingState().load();
    const bool stepped = GuardedCall(
        instrument,
        [this, state] {
            switch (state) {
                case kReadingSingle:
                    TickSingleReading(Dlg());
                    break;
                case kAutoUpdateStart:
                    TickAutoStart(Dlg());
                    break;
                case kAutoUpdateStop:
                    TickAutoStop(Dlg());
                    break;
                case kAutoUpdateRunning:
                    TickAutoRunning(Dlg());
                    break;
                default:
                    TickIdle(Dlg());
                    break;
            }
        },
        [this, state](int32_t status) {
            if (AutoUpdateActive(state) && EndsAutoUpdate(status)) EndAutoUpdate(nullptr);
        });
    if (!stepped) {
        AppReadingState() = kReadingIdle;
        DestroyTrigWaitDlg();
        if (CPan1Dlg* dlg = Dlg()) dlg->SetIdleButtons();
    }
}

void CPan1Obj::TickIdle(CPan1Dlg* dlg) {
    if (dlg && !paused && dlg->AwaitsMeasurementEnd()) dlg->WatchMeasurementEnd();
}

void CPan1Obj::TickSingleReading(CPan1Dlg* dlg) {
    if (!dlg || Guarded() || dlg->triggerBusy) return;
    if (Measuring(Instrument())) {
        if (!trigWaitDlg) {
            trigWaitDlg = new CTrigWaitDlg(dlg);
            trigWaitDlg->Open();
        }
        if (trigWaitDlg->abortRequested) {
            DestroyTrigWaitDlg();
            dlg->AbortReading();
        }
    } else {
        DestroyTrigWaitDlg();
        dlg->ShowReadings();
    }
}

void CPan1Obj::TickAutoStart(CPan1Dlg* dlg) {
    if (paused || !dlg) return;
    readingsBlank = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    CInstrObj* instrument = Instrument();
    if (!Measuring(instrument)) instrument->Initiate();
    lastStartTick = GetTickCount();
    dlg->SetRunningButtons();
    AppReadingState() = kAutoUpdateRunning;
}

void CPan1Obj::TickAutoStop(CPan1Dlg* dlg) {
    AppReadingState() = kReadingIdle;
    StopReaderAndWait();
    Instrument()->Abort();
    if (dlg) dlg->SetIdleButtons();
}

void CPan1Obj::EndAutoUpdate(CPan1Dlg* dlg) {
    AppReadingState() = kReadingIdle;
    if (CMainWnd* wnd = CSfpApp::Instance()->mainWnd) wnd->AutoUpdateEnded();
    if (dlg) dlg->SetIdleButtons();
}

void CPan1Obj::TickAutoRunning(CPan1Dlg* dlg) {
    if (!dlg || paused || Guarded()) return;
    switch (readerState.load()) {
        case kReaderFailed: {
            JoinReader();
            readerState = kReaderNone;
            // Other failures are told and the cycle goes on; after these a new
            // reader would fail at once, and the boxes would never end.
            const int32_t status = Instrument()->TakeLastStatus();
            if (EndsAutoUpdate(status)) EndAutoUpdate(dlg);
            ReportInstrStatus(status);
            break;
        }
        case kReaderDone:
            JoinReader();
            // The reader read the current base: a base entered meanwhile
            // blanked the cells only until this reading.
            readingsBlank = 0;
            dlg->DrawCvtGrid();
            readerState = kReaderNone;
            break;
        case kReaderNone:
            StartReader();
            break;
        default:
            break;  // a reader is starting or working
    }
}
