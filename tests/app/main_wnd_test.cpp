// The main window's commands offscreen over a recording instrument.
#include <QAbstractButton>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QThread>

#include <thread>

#include "app/about_dlg.h"
#include "app/reading_state.h"
#include "app/self_test_wait_dlg.h"
#include "instrument/report_instr_status.h"
#include "panels/panel_conversions.h"
#include "platform/help_viewer.h"
#include "platform/qt_message_box.h"
#include "resources/app_ids.h"
#include "tests/app/shell_fixture.h"

namespace {

using MainWndTest = ShellTest;

const char* const kCloseRefused =
    "Cannot exit while in AutoUpdate mode.  Shutdown AutoUpdate then re-exit";
const char* const kSelfTestConfirm = "This can take five or more minutes Continue?";

int32_t State(CSfpApp* app) { return app->readingState.load(); }

// The main panel's tick moves the reading cycle on; the other panels' ticks
// do nothing with it.
void Tick(CMainWnd* wnd) { wnd->OnTick(); }

// From any state of the cycle back to idle, as an operator would: on if
// needed, let it run, off, one more tick.
void StopAutoUpdate(CSfpApp* app, CMainWnd* wnd) {
    if (!CMainWnd::autoUpdateOn) wnd->OnCommand(kIdmAutoUpdate);
    if (app->readingState.load() != kAutoUpdateRunning) wnd->OnTick();
    wnd->OnCommand(kIdmAutoUpdate);
    wnd->OnTick();
}

TEST_F(MainWndTest, AutoUpdateFollowsTheReadingState) {
    struct Step {
        char action;  // 'a' Auto Update, 't' one tick
        int32_t state;
        bool checked;
    };
    const std::vector<std::pair<const char*, std::vector<Step>>> sequences = {
        // Off again before the next tick: it still starts, with the mark off.
        {"on, off before a tick", {{'a', 2, true}, {'a', 2, false}, {'t', 4, false}}},
        {"on, tick, off, tick", {{'a', 2, true}, {'t', 4, true}, {'a', 3, false}, {'t', 0, false}}},
    };
    for (const auto& [what, steps] : sequences) {
        SCOPED_TRACE(what);
        for (const Step& step : steps) {
            if (step.action == 'a')
                wnd->OnCommand(kIdmAutoUpdate);
            else
                Tick(wnd);
            EXPECT_EQ(State(app), step.state) << step.action;
            EXPECT_EQ(wnd->Action(kIdmAutoUpdate)->isChecked(), step.checked);
            EXPECT_EQ(wnd->Action(kIdmAutoUpdate)->isCheckable(), step.checked) << "no empty box";
            EXPECT_EQ(CMainWnd::autoUpdateOn.load(), step.checked);
        }
        if (State(app) != kReadingIdle) StopAutoUpdate(app, wnd);
        ASSERT_EQ(State(app), kReadingIdle);
    }
}

// Starts auto update and lets it run one tick.
void StartAutoUpdate(CSfpApp* app, CMainWnd* wnd) {
    wnd->OnCommand(kIdmAutoUpdate);
    Tick(wnd);
    ASSERT_EQ(State(app), kAutoUpdateRunning);
}

TEST_F(MainWndTest, CommandsDuringAutoUpdateResumeIt) {
    // Modal dialogs that the commands open are closed as they appear.
    struct Case {
        const char* what;
        int id;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"Syncronize", kIdmSyncronize, [] {}},
        {"Reset", kIdmReset, [] {}},
        {"About", kIdmAbout, [] { WhenShown<CAboutDlg>([](CAboutDlg* d) { d->accept(); }); }},
        {"Self Test cancelled", kIdmSelfTest, [this] { answers.push_back(MsgAnswer::Cancel); }},
    };
    StartAutoUpdate(app, wnd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tick(wnd);  // a reader runs
        c.prepare();
        wnd->OnCommand(c.id);
        EXPECT_EQ(State(app), kAutoUpdateStart);
        EXPECT_EQ(AsPan1Obj(app->mainPanel)->paused.load(), 0);
        Tick(wnd);
        EXPECT_EQ(State(app), kAutoUpdateRunning);
    }
    // A panel command leaves it paused until the main panel is shown again.
    Tick(wnd);
    wnd->OnCommand(kIdmStatus);
    EXPECT_EQ(State(app), kAutoUpdateRunning);
    EXPECT_EQ(AsPan1Obj(app->mainPanel)->paused.load(), 1);
    const int readers = log->Count("Initiate");
    for (int i = 0; i < 3; ++i) Tick(wnd);
    EXPECT_EQ(log->Count("Initiate"), readers) << "no reading while paused";
    wnd->OnCommand(kIdmMainPanel);
    EXPECT_EQ(State(app), kAutoUpdateStart);
    EXPECT_EQ(AsPan1Obj(app->mainPanel)->paused.load(), 0);
    StopAutoUpdate(app, wnd);
    EXPECT_EQ(State(app), kReadingIdle);
}

TEST_F(MainWndTest, CloseIsRefusedWhileAutoUpdateIsOn) {
    wnd->OnCommand(kIdmAutoUpdate);
    wnd->OnCommand(kIdmClose);
    wnd->close();  // the close box
    QApplication::processEvents();
    EXPECT_EQ(Messages(), (std::vector<std::string>{kCloseRefused, kCloseRefused}));
    EXPECT_EQ(app->mainWnd, wnd);
    EXPECT_TRUE(wnd->isVisible());
    // Off before a tick: still on its way to start, so still refused.
    wnd->OnCommand(kIdmAutoUpdate);
    wnd->OnCommand(kIdmClose);
    EXPECT_EQ(Messages().size(), 3u);
    StopAutoUpdate(app, wnd);
    ASSERT_EQ(State(app), kReadingIdle);
    wnd->OnCommand(kIdmClose);
    EXPECT_TRUE(RunUntil([this] { return app->mainWnd == nullptr; }));
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(MainWndTest, MenuEntriesAreEnabledFromTheWindowState) {
    QMenu* system = wnd->Menu(0);
    ASSERT_NE(system, nullptr);
    const std::vector<std::tuple<bool, bool, bool, bool>> states = {
        // syncAvailable, tickInProgress -> Syncronize enabled, Reset enabled
        {true, false, true, true},
        {false, false, false, true},
        {true, true, true, false},
    };
    for (const auto& [sync, ticking, syncEnabled, resetEnabled] : states) {
        wnd->SetSyncAvailable(sync);
        wnd->tickInProgress = ticking;
        emit system->aboutToShow();
        EXPECT_EQ(wnd->Action(kIdmSyncronize)->isEnabled(), syncEnabled);
        EXPECT_EQ(wnd->Action(kIdmReset)->isEnabled(), resetEnabled);
        EXPECT_TRUE(wnd->Action(kIdmSelfTest)->isEnabled());
    }
    wnd->tickInProgress = false;
    // Texts and ids of the menu as the window builds it.
    const std::vector<std::pair<int, const char*>> entries = {
        {kIdmSelfTest, "Self &Test"},
        {kIdmSyncronize, "&Syncronize"},
        {kIdmAutoUpdate, "&Auto Update"},
        {kIdmReset, "&Reset"},
        {kIdmClose, "&Close"},
        {kIdmMainPanel, "&Main Panel"},
        {kIdmStatus, "&Status "},
        {kIdmTrigger, "&Trigger"},
        {kIdmScpMap, "S&CP map"},
        {kIdmInputOutput, "&Input/Output"},
        {kIdmSenseFunc, "Sense &Func"},
        {kIdmSense, "&Sense"},
        {kIdmSourceCalMisc, "S&ource/Cal/Misc"},
        {kIdmAlgorithm, "&Algorithm"},
        {kIdmFifo, "&Fifo"},
        {kIdmHelpContents, "&Help Contents"},
        {kIdmAbout, "&About..."},
    };
    for (const auto& [id, text] : entries) EXPECT_EQ(wnd->Action(id)->text(), text) << id;
    EXPECT_EQ(wnd->Menu(1)->title(), "&Panels");
}

TEST_F(MainWndTest, ResetWaitsForOperationCompleteAndReportsFailures) {
    instr->opcZeros = 3;
    log->Clear();
    wnd->OnCommand(kIdmReset);
    EXPECT_EQ(log->Entries(),
              (std::vector<std::string>{"Reset", "QueryOpc", "QueryOpc", "QueryOpc", "QueryOpc"}));
    EXPECT_FALSE(wnd->busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kTickPeriodMs);

    instr->FailNext("QueryOpc");
    // The report is answerable: normal cursor while it is shown.
    std::vector<bool> waitCursorAtBox;
    SetMessageHandler([&](const std::string& text, MsgButtons) {
        messages.push_back(text);
        waitCursorAtBox.push_back(QApplication::overrideCursor() != nullptr);
        return MsgAnswer::Ok;
    });
    wnd->OnCommand(kIdmReset);
    EXPECT_EQ(Messages(), std::vector<std::string>{ShellInstr::kFailText});
    EXPECT_EQ(waitCursorAtBox, std::vector<bool>{false});
    EXPECT_FALSE(wnd->busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After the first report the panels tick every 300 ms.
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kSlowTickPeriodMs);
}

TEST_F(MainWndTest, SelfTestRunsOnAWorkerAndShowsItsResult) {
    WhenShown<CSelfTestWaitDlg>([](CSelfTestWaitDlg*) {});
    log->Clear();
    wnd->OnCommand(kIdmSelfTest);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kSelfTestConfirm, "+0 self test passed"}));
    EXPECT_EQ(log->Entries(), (std::vector<std::string>{"SetTimeout 600000", "SelfTest",
                                                        "SelfTest done", "SetTimeout 30000"}));
    EXPECT_EQ(CMainWnd::SelfTestText(), "+0 self test passed");
}

TEST_F(MainWndTest, SelfTestConfirmationCancelledChangesNothing) {
    answers.push_back(MsgAnswer::Cancel);
    log->Clear();
    wnd->OnCommand(kIdmSelfTest);
    EXPECT_EQ(Messages(), std::vector<std::string>{kSelfTestConfirm});
    EXPECT_TRUE(log->Entries().empty());
    EXPECT_EQ(AsPan1Obj(app->mainPanel)->paused.load(), 0);
}

// The worker's failure report appears on the user-interface thread while the
// wait dialog is still open; the result box follows once it has closed.
TEST_F(MainWndTest, SelfTestFailureIsReportedWhileTheWaitDialogIsOpen) {
    InstallQtMessageHandler("test");
    struct Seen {
        std::string text;
        bool onUiThread;
        bool waitDialogShown;
    };
    auto seen = std::make_shared<std::vector<Seen>>();
    std::function<void()> answer = [seen, &answer] {
        WhenShown<QMessageBox>([seen, &answer](QMessageBox* box) {
            bool waiting = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<CSelfTestWaitDlg*>(w) && w->isVisible()) waiting = true;
            seen->push_back(
                {box->text().toStdString(), QThread::currentThread() == qApp->thread(), waiting});
            box->button(QMessageBox::Ok)->click();
            if (seen->size() < 3) answer();
        });
    };
    answer();
    instr->FailNext("SelfTest");
    wnd->OnCommand(kIdmSelfTest);
    ASSERT_EQ(seen->size(), 3u);
    EXPECT_EQ((*seen)[0].text, kSelfTestConfirm);
    EXPECT_EQ((*seen)[1].text, ShellInstr::kFailText);
    EXPECT_TRUE((*seen)[1].onUiThread);
    EXPECT_TRUE((*seen)[1].waitDialogShown);
    EXPECT_EQ((*seen)[2].text, "Self Test Err");
    EXPECT_FALSE((*seen)[2].waitDialogShown);
    EXPECT_EQ(CMainWnd::SelfTestText(), "Self Test Err");
}

// Escape clears the guard, sends a device clear and a reset; the worker goes
// on, and exit waits for it before the instrument goes.
TEST_F(MainWndTest, CancelledSelfTestWorkerIsAwaitedAtExit) {
    instr->holdSelfTest = true;
    CMainWnd::SetSelfTestText("");
    WhenShown<CSelfTestWaitDlg>([](CSelfTestWaitDlg* dlg) { dlg->reject(); });
    wnd->OnCommand(kIdmSelfTest);
    const std::vector<std::string> afterCancel = log->Entries();
    const std::vector<std::string> tail(afterCancel.end() - 4, afterCancel.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"SetInProgress 0", "DeviceClear", "Reset",
                                              "SetTimeout 30000"}));
    EXPECT_EQ(Messages().back(), "");  // the worker has not said anything yet
    EXPECT_EQ(log->Count("SelfTest done"), 0);
    // Let the worker finish a little after the exit has begun.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        instr->holdSelfTest = false;
    });
    app->CloseMainWindow();
    release.join();
    const std::vector<std::string> entries = log->Entries();
    const auto done = std::find(entries.begin(), entries.end(), "SelfTest done");
    const auto gone = std::find(entries.begin(), entries.end(), "~instrument");
    ASSERT_NE(done, entries.end());
    ASSERT_NE(gone, entries.end());
    EXPECT_LT(done, gone);
}

// The cancel's clear ends the worker's self test with a failure whose status
// the cancel's own calls have overwritten: no report of "success" follows.
TEST_F(MainWndTest, CancelledSelfTestThatFailsAfterwardsReportsNoSuccess) {
    instr->holdSelfTest = true;
    instr->failSelfTestAfterHold = true;
    CMainWnd::SetSelfTestText("");
    WhenShown<CSelfTestWaitDlg>([](CSelfTestWaitDlg* dlg) { dlg->reject(); });
    wnd->OnCommand(kIdmSelfTest);
    instr->holdSelfTest = false;
    app->CloseMainWindow();  // waits for the worker
    EXPECT_EQ(log->Count("SelfTest done"), 1);
    EXPECT_EQ(CMainWnd::SelfTestText(), "Self Test Err");
    EXPECT_EQ(Messages(), (std::vector<std::string>{kSelfTestConfirm, ""}));
}

TEST_F(MainWndTest, NextSelfTestWaitsForACancelledWorkerBeforeItTalksToTheInstrument) {
    instr->holdSelfTest = true;
    WhenShown<CSelfTestWaitDlg>([](CSelfTestWaitDlg* dlg) { dlg->reject(); });
    wnd->OnCommand(kIdmSelfTest);
    log->Clear();
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        instr->holdSelfTest = false;
    });
    wnd->OnCommand(kIdmSelfTest);
    release.join();
    const std::vector<std::string> entries = log->Entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], "SelfTest done") << "the old worker ended first";
    EXPECT_EQ(entries[1], "SetTimeout 600000");
    EXPECT_EQ(log->Count("SelfTest done"), 2);
}

// The close box while the next self test waits for a cancelled worker: the
// wait runs inside the window, so the window must not go under it.
TEST_F(MainWndTest, CloseBoxWhileAwaitingACancelledWorkerIsRefused) {
    instr->holdSelfTest = true;
    WhenShown<CSelfTestWaitDlg>([](CSelfTestWaitDlg* dlg) { dlg->reject(); });
    wnd->OnCommand(kIdmSelfTest);
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        instr->holdSelfTest = false;
    });
    QPointer<CMainWnd> window(wnd);
    QTimer::singleShot(50, wnd, [this] { wnd->close(); });
    wnd->OnCommand(kIdmSelfTest);
    release.join();
    ASSERT_TRUE(window);
    EXPECT_EQ(app->mainWnd, wnd);
    EXPECT_EQ(log->Count("SelfTest done"), 2);
}

TEST_F(MainWndTest, HelpContentsOpensTheShippedContentsPage) {
    wnd->OnCommand(kIdmHelpContents);
    auto* viewer = wnd->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Browser()->source().toString(), CHelpViewer::kContentsPage);
    EXPECT_FALSE(viewer->Browser()->toPlainText().isEmpty());
    // Every page the contents link to is shipped, and links back.
    QFile contents(":/help/contents.html");
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(contents.readAll());
    QRegularExpression link("href=\"([a-z_]+\\.html)\"");
    int pages = 0;
    for (auto match = link.globalMatch(html); match.hasNext(); ++pages) {
        const QString name = match.next().captured(1);
        QFile page(":/help/" + name);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(page.readAll().contains("href=\"contents.html\"")) << name.toStdString();
    }
    EXPECT_EQ(pages, 12);  // two general pages and one per panel
}

TEST_F(MainWndTest, ANestedTickIsIgnored) {
    wnd->OnCommand(kIdmAutoUpdate);
    wnd->tickInProgress = true;  // as inside a message box of an earlier tick
    wnd->OnTick();
    EXPECT_EQ(State(app), kAutoUpdateStart) << "no panel ticked";
    EXPECT_TRUE(wnd->tickInProgress);
    wnd->tickInProgress = false;
    wnd->OnTick();
    EXPECT_EQ(State(app), kAutoUpdateRunning);
    EXPECT_FALSE(wnd->tickInProgress);
    StopAutoUpdate(app, wnd);
}

TEST_F(MainWndTest, FailureReportsSlowTheTimerDown) {
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kTickPeriodMs);
    ReportInstrStatus(ShellInstr::kFailStatus);
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kSlowTickPeriodMs);
    // From a worker the change is handed to the window's thread.
    wnd->StartTickTimer(CMainWnd::kTickPeriodMs);
    std::thread worker([] { ReportInstrStatus(ShellInstr::kFailStatus); });
    worker.join();
    EXPECT_TRUE(RunUntil([this] { return wnd->TickPeriod() == CMainWnd::kSlowTickPeriodMs; }));
}

}  // namespace
