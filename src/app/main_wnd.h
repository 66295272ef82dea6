// The program's one top-level window: menu bar, the client area in which one
// panel dialog is shown at a time, timer 1 that ticks every panel, and the
// System, Panels and Help commands.
#pragma once

#include <QBasicTimer>
#include <QMainWindow>
#include <QPointer>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/message_box.h"

class QAction;
class QMenu;
class CHelpViewer;
struct SelfTestJob;

class CMainWnd : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kWidth = 402;
    static constexpr int kHeight = 404;
    static constexpr int kTimerId = 1;
    static constexpr int kTickPeriodMs = 150;
    static constexpr int kSlowTickPeriodMs = 300;
    static constexpr int kSelfTestTimeoutMs = 600000;
    static constexpr int kNormalTimeoutMs = 30000;
    static constexpr int kWorkerPollMs = 10;

    CMainWnd();
    ~CMainWnd() override;

    // The widget panel dialogs are placed in.
    QWidget* ClientArea() const { return client_; }

    // Stops the background reader before a command talks to the instrument,
    // and lets it go on afterwards.
    void PauseBackgroundReading();
    void ResumeBackgroundReading();

    void SetSyncAvailable(bool available);
    // Auto update has ended on its own (the instrument is gone or does not
    // answer): the check mark goes, so the next Auto Update turns it on.
    void AutoUpdateEnded();
    // Resizes the window, in place, so that its client area is size (a panel
    // dialog's size); a window that would reach past the screen moves back.
    void FitClientTo(const QSize& size);
    // Wait cursor and mouse capture while a long operation runs.
    void SetBusy(bool on);

    // Timer 1: starts it (again) with the period, or stops it. UI thread.
    void StartTickTimer(int periodMs);
    void StopTickTimer();
    int TickPeriod() const { return tickTimer_.isActive() ? tickPeriod_ : 0; }
    // Stops timer 1 and starts it again at the slow period; from any thread.
    void SlowDownTicks();
    // Stops timer 1 while a report's messages are open; from any thread.
    void PauseTicks();

    // Runs a menu command by its id, as choosing it does.
    void OnCommand(int id);
    QAction* Action(int id) const;
    QMenu* Menu(int index) const;

    // One tick of timer 1: every registered panel's Tick in registry order.
    void OnTick();

    // Before the window goes: no timer, no worker left, no panel dialog.
    void PrepareToClose();

    // Waits until finished() holds, for a worker that may still be inside
    // an instrument call (up to its whole time-out): the window keeps
    // painting, shows the wait cursor, and takes no input, command or tick
    // meanwhile; the thread sleeps between looks.
    void AwaitWorker(const std::function<bool()>& finished);

    bool tickInProgress = false;
    bool busy = false;
    bool syncAvailable = true;
    int markedPanelCommand;

    // Process-wide: the check mark of System > Auto Update.
    static std::atomic<bool> autoUpdateOn;
    // Process-wide: what the last self test said; safe from any thread.
    static std::string SelfTestText();
    static void SetSelfTestText(const std::string& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildMenu();
    QAction* AddCommand(QMenu* menu, const char* text, int id);
    void UpdateCommandStates();
    void KeepOnScreen();
    // Alt+D opens the Data menu unless the shown panel has a control of its
    // own on that key (leaving: a panel dialog on its way out).
    void UpdateDataMenuKey(QObject* leaving = nullptr);
    // Runs job now on the user-interface thread, or queues it there.
    void OnWindowThread(std::function<void()> job);
    void RunWindowJobs();

    void OnPanelCommand(int id);
    void OnSyncronize();
    void OnReset();
    void OnSelfTest();
    void OnAutoUpdate();
    void OnClose();
    void OnHelpContents();
    void OnAbout();

    // Waits, with the wait cursor, for a self-test worker still finishing
    // after a cancelled wait dialog.
    void FinishSelfTestWorker();

    // A panel change or Close that comes while a message box or modal dialog
    // of the program is open (an assistive tool reaches the menu through
    // it) would destroy the dialog whose handler opened it: it is held back
    // and runs once that handler has returned. Close stays held over a later
    // panel change.
    bool HeldBack(int id);
    void RunHeldCommand();

    QWidget* client_ = nullptr;
    QPointer<QMenu> dataMenu_;
    std::map<int, QAction*> actions_;
    QBasicTimer tickTimer_;
    int tickPeriod_ = 0;
    bool captured_ = false;
    MessageHandler handlerBeforeBusy_;
    bool closingDown_ = false;       // no timer starts once the window is going
    bool waitingForWorker_ = false;  // commands are ignored meanwhile
    int heldCommand_ = 0;            // a panel change or Close held back, or 0
    std::function<void()> onLastModalLeftBefore_;
    QPointer<CHelpViewer> helpViewer_;
    std::shared_ptr<SelfTestJob> selfTestJob_;
    std::thread selfTestWorker_;
    std::mutex windowJobsLock_;
    std::deque<std::function<void()>> windowJobs_;  // from workers, for this thread

    static std::mutex selfTestTextLock_;
    static std::string selfTestText_;
};
