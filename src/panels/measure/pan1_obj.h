// The main panel object: lives for the whole run, keeps the base channel, the
// scan list and the last readings, and drives the reading cycle from Tick.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "app/panel.h"
#include "app/reading_state.h"

class CInstrObj;
class CPan1Dlg;
class CTrigWaitDlg;

class CPan1Obj : public CPanel {
    Q_OBJECT

public:
    static constexpr int kReadingCount = 10;
    static constexpr int kMinBase = 10;
    static constexpr int kMaxBase = 502;
    static constexpr uint32_t kGuardMs = 75;
    // A waiting reader polls once a tick, as late as still lets a measurement
    // it sees ended reach the grid on that tick: kGuardMs before the tick,
    // less this lead for the poll, the reading and an early tick.
    static constexpr int kReaderPollLeadMs = 12;
    using Readings = std::array<double, kReadingCount>;

    CPan1Obj();
    ~CPan1Obj() override;

    void Synchronize() override;
    void Show() override;
    void Tick() override;
    // The main window's pause: stops a running reader when asked, sets paused.
    void PauseReading(bool stopReader) override;
    void ResumeReading() override;

    // Starts a new reader thread; only from readerState 0.
    void StartReader();
    // Asks the reader to stop and waits, letting the window paint, until it
    // is neither starting nor waiting (readerState 1 or 3); used before
    // commands and on stop.
    void StopReaderAndWait();
    // Has a waiting reader poll at once: a trigger was just sent.
    void WakeReader();

    // The ten values as one consistent set, and their replacement by the
    // values read from base (the time of the call is kept as their time).
    Readings GetReadings() const;
    void SetReadings(const Readings& values, int32_t base);
    // The last values read, with the base they were read from and when; read
    // is false while none has been.
    struct ReadingsRecord {
        Readings values;
        int32_t base = kMinBase;
        std::chrono::system_clock::time_point readAt;
        bool read = false;
    };
    ReadingsRecord GetReadingsRecord() const;

    // True while the instrument's operation condition shows a measurement.
    static bool Measuring(CInstrObj* instrument);

    // The shown dialog, or null.
    CPan1Dlg* Dlg() const;

    CTrigWaitDlg* trigWaitDlg = nullptr;
    int readingsBlank = 1;
    std::atomic<int32_t> readerState{kReaderNone};
    std::atomic<int32_t> paused{0};
    std::atomic<uint32_t> lastStartTick{0};
    std::atomic<int32_t> cvtBase{kMinBase};
    std::string scanListText;
    std::mutex readerLock;
    std::atomic<int32_t> stopReader{0};

signals:
    // The grid has drawn the readings (new ones, or the last ones again).
    void ReadingsShown();

private:
    static void ReaderMain(CPan1Obj* panel, CInstrObj* instrument);
    void TickIdle(CPan1Dlg* dlg);
    void TickSingleReading(CPan1Dlg* dlg);
    void TickAutoStart(CPan1Dlg* dlg);
    void TickAutoStop(CPan1Dlg* dlg);
    void TickAutoRunning(CPan1Dlg* dlg);
    // Auto update stops with its menu mark, the buttons idle.
    void EndAutoUpdate(CPan1Dlg* dlg);
    bool Guarded() const;
    void DestroyTrigWaitDlg();
    void JoinReader();
    // Asks the reader to stop, waking it from its wait.
    void RequestReaderStop();
    // Waits until the reader's next poll is due, or it is woken or stopped.
    void AwaitNextPoll();

    // Guards only the copy of readings, so a repaint never sees half a set.
    mutable std::mutex readingsMutex_;
    ReadingsRecord readings_;
    std::thread readerThread_;
    // When the last tick came (steady clock), what the reader paces its polls to.
    std::atomic<std::chrono::steady_clock::rep> lastTickAt_{0};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool wakeRequested_ = false;  // under wakeMutex_
};
