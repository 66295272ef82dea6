// The main window's commands offscreen over a recording instrument.
#include <QAbstractButton>
#include <QEventLoop>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>

#include <thread>

#include "app/about_dlg.h"
#include "app/reading_state.h"
#include "app/self_test_wait_dlg.h"
#include "instrument/report_instr_status.h"
#include "panels/panel_conversions.h"
#include "platform/help_viewer.h"
#include "platform/qt_message_box.h"
#include "resources/app_ids.h"
#include "running_app_fixture.h"

namespace {

class MainWndTest : public RunningAppFixture {
protected:
    // The journal's lines equal to line.
    int Noted(const std::string& line) const {
        const Lines journal = instr.Journal();
        return static_cast<int>(std::count(journal.begin(), journal.end(), line));
    }
    // Runs action on the user-interface thread once the window waits for a
    // finishing self-test worker (the wait shows the wait cursor and lets
    // events run), so that it happens during that wait.
    // Escape in the wait dialog once the worker is inside its held call.
    void CancelWhileTheWorkerIsInside() {
        WhenShown<CSelfTestWaitDlg>([this](CSelfTestWaitDlg* dlg) {
            EXPECT_TRUE(instr.WaitHeld());
            dlg->reject();
        });
    }
    static void WhileAwaitingTheWorker(std::function<void()> action) {
        WhenTrue([] { return QApplication::overrideCursor() != nullptr; }, std::move(action));
    }
};

const char* const kSelfTestDone = "# done self_test";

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
        // Off again before the next tick: the pending start is cancelled.
        {"on, off before a tick", {{'a', 2, true}, {'a', 3, false}, {'t', 0, false}}},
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
        {"Self Test cancelled", kIdmSelfTest, [this] { recorder.AnswerNext(MsgAnswer::Cancel); }},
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
    const int readers = instr.Count("cmd INIT");
    for (int i = 0; i < 3; ++i) Tick(wnd);
    EXPECT_EQ(instr.Count("cmd INIT"), readers) << "no reading while paused";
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
    // Off before a tick: still on its way to stop, so still refused.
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
    instr.opcZeros = 3;
    instr.ClearSent();
    wnd->OnCommand(kIdmReset);
    // Then the main panel reads its settings back.
    EXPECT_EQ(instr.Sent(), (Lines{"cmd *RST", "int *OPC?", "int *OPC?", "int *OPC?", "int *OPC?",
                                   "str[256] ROUT:SEQ:DEF? AIN"}));
    EXPECT_FALSE(wnd->busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kTickPeriodMs);

    instr.FailNext("*OPC?");
    // The report is answerable: normal cursor while it is shown.
    std::vector<bool> waitCursorAtBox;
    recorder.OnMessage([&](const std::string&) {
        waitCursorAtBox.push_back(QApplication::overrideCursor() != nullptr);
    });
    wnd->OnCommand(kIdmReset);
    recorder.OnMessage({});
    EXPECT_EQ(Messages(), std::vector<std::string>{RecordedInstr::kFailText});
    EXPECT_EQ(waitCursorAtBox, std::vector<bool>{false});
    EXPECT_FALSE(wnd->busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // After the first report the panels tick every 300 ms.
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kSlowTickPeriodMs);
}

TEST_F(MainWndTest, SelfTestRunsOnAWorkerAndShowsItsResult) {
    // The worker's call is let go once the wait dialog shows.
    instr.Hold("self_test");
    WhenShown<CSelfTestWaitDlg>([this](CSelfTestWaitDlg*) {
        ASSERT_TRUE(instr.WaitHeld());
        instr.Release();
    });
    instr.ClearSent();
    wnd->OnCommand(kIdmSelfTest);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kSelfTestConfirm, "+0 self test passed"}));
    EXPECT_EQ(instr.Journal(),
              (Lines{"timeOut 600000", "self_test", kSelfTestDone, "timeOut 30000"}));
    EXPECT_EQ(CMainWnd::SelfTestText(), "+0 self test passed");
}

TEST_F(MainWndTest, SelfTestConfirmationCancelledChangesNothing) {
    recorder.AnswerNext(MsgAnswer::Cancel);
    instr.ClearSent();
    wnd->OnCommand(kIdmSelfTest);
    EXPECT_EQ(Messages(), std::vector<std::string>{kSelfTestConfirm});
    EXPECT_TRUE(instr.Sent().empty());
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
    instr.FailNext("self_test");
    wnd->OnCommand(kIdmSelfTest);
    ASSERT_EQ(seen->size(), 3u);
    EXPECT_EQ((*seen)[0].text, kSelfTestConfirm);
    EXPECT_EQ((*seen)[1].text, RecordedInstr::kFailText);
    EXPECT_TRUE((*seen)[1].onUiThread);
    EXPECT_TRUE((*seen)[1].waitDialogShown);
    EXPECT_EQ((*seen)[2].text, "Self Test Err");
    EXPECT_FALSE((*seen)[2].waitDialogShown);
    EXPECT_EQ(CMainWnd::SelfTestText(), "Self Test Err");
}

// Escape clears the guard, sends a device clear and a reset; the worker goes
// on, and exit waits for it before the instrument goes.
TEST_F(MainWndTest, CancelledSelfTestWorkerIsAwaitedAtExit) {
    instr.Hold("self_test");
    CMainWnd::SetSelfTestText("");
    CancelWhileTheWorkerIsInside();
    wnd->OnCommand(kIdmSelfTest);
    // The clear and reset got through while the worker is still inside its
    // driver call: the cancel cleared the guard first.
    const Lines afterCancel = instr.Journal();
    ASSERT_GE(afterCancel.size(), 4u);
    const Lines tail(afterCancel.end() - 4, afterCancel.end());
    EXPECT_EQ(tail, (Lines{"self_test", "dcl", "cmd *RST", "timeOut 30000"}));
    EXPECT_EQ(Messages().back(), "");  // the worker has not said anything yet
    // The worker finishes while the exit waits for it.
    WhileAwaitingTheWorker([this] { instr.Release(); });
    app->CloseMainWindow();
    const Lines entries = instr.Journal();
    const auto done = std::find(entries.begin(), entries.end(), kSelfTestDone);
    const auto gone = std::find(entries.begin(), entries.end(), RecordedInstr::kDestroyedNote);
    ASSERT_NE(done, entries.end());
    ASSERT_NE(gone, entries.end());
    EXPECT_LT(done, gone);
}

// The cancel's clear ends the worker's self test with a failure whose status
// the cancel's own calls have overwritten: no report of "success" follows.
TEST_F(MainWndTest, CancelledSelfTestThatFailsAfterwardsReportsNoSuccess) {
    instr.Hold("self_test");
    instr.FailNext("self_test");  // once let go
    instr.LoseNextFailureStatus();
    CMainWnd::SetSelfTestText("");
    CancelWhileTheWorkerIsInside();
    wnd->OnCommand(kIdmSelfTest);
    instr.Release();
    app->CloseMainWindow();  // waits for the worker
    EXPECT_EQ(Noted(kSelfTestDone), 1);
    EXPECT_EQ(CMainWnd::SelfTestText(), "Self Test Err");
    EXPECT_EQ(Messages(), (std::vector<std::string>{kSelfTestConfirm, ""}));
}

// Runs the event loop, asleep between events, until done() or the time is
// up. The worker's queued calls then wake this thread through the toolkit's
// wake-up descriptor, which the thread sanitizer sees as the hand-over.
bool WaitInLoop(const std::function<bool()>& done, int timeoutMs) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

// A cancelled self test: the result box and the worker's report of its
// aborted call come one after the other, never one over the other; and the
// result box never shows the result of an earlier test.
TEST_F(MainWndTest, CancelledSelfTestShowsItsBoxesOneAfterTheOther) {
    InstallQtMessageHandler("test");
    // Counts the worker's boxes as they are handed over.
    auto fromWorker = std::make_shared<std::atomic<int>>(0);
    MessageHandler qtBoxes = SetMessageHandler(nullptr);
    SetMessageHandler([fromWorker, qtBoxes](const std::string& text, MsgButtons buttons) {
        if (QThread::currentThread() != qApp->thread()) ++*fromWorker;
        return qtBoxes(text, buttons);
    });
    auto boxesShown = [] {
        int shown = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++shown;
        return shown;
    };
    struct Seen {
        std::string text;
        int boxesShown;
    };
    auto seen = std::make_shared<std::vector<Seen>>();
    std::function<void()> answer = [&] {
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            seen->push_back({box->text().toStdString(), boxesShown()});
            if (seen->size() == 2) {
                // The result box is up: the worker's call now ends in failure
                // and its report is handed over while this box is open. A box
                // shown over this one runs its own loop: it is answered there.
                auto watching = std::make_shared<bool>(true);
                WhenTrue([watching, boxesShown] { return !*watching || boxesShown() > 1; },
                         [watching, seen, box] {
                             if (!*watching) return;
                             for (QWidget* w : QApplication::topLevelWidgets()) {
                                 auto* over = qobject_cast<QMessageBox*>(w);
                                 if (!over || over == box || !over->isVisible()) continue;
                                 seen->push_back({over->text().toStdString(), 2});
                                 over->button(QMessageBox::Ok)->click();
                             }
                         });
                instr.Release();
                EXPECT_TRUE(WaitInLoop([&] { return fromWorker->load() > 0; }, 20000));
                WaitInLoop([&] { return seen->size() > 2; }, 500);
                *watching = false;
            }
            box->button(QMessageBox::Ok)->click();
            if (seen->size() < 3) answer();
        });
    };
    answer();
    CMainWnd::SetSelfTestText("+0 self test passed");  // an earlier test's result
    instr.Hold("self_test");
    instr.FailNext("self_test");  // once let go
    CancelWhileTheWorkerIsInside();
    wnd->OnCommand(kIdmSelfTest);
    ASSERT_TRUE(RunUntil([&] { return seen->size() == 3; }));
    EXPECT_EQ((*seen)[0].text, kSelfTestConfirm);
    EXPECT_EQ((*seen)[1].text, "");
    EXPECT_EQ((*seen)[2].text, RecordedInstr::kFailText);
    for (const Seen& box : *seen) EXPECT_EQ(box.boxesShown, 1) << box.text;
    app->CloseMainWindow();  // waits for the worker
    EXPECT_EQ(CMainWnd::SelfTestText(), "Self Test Err");
}

TEST_F(MainWndTest, NextSelfTestWaitsForACancelledWorkerBeforeItTalksToTheInstrument) {
    instr.Hold("self_test");
    CancelWhileTheWorkerIsInside();
    wnd->OnCommand(kIdmSelfTest);
    instr.ClearSent();
    WhileAwaitingTheWorker([this] { instr.Release(); });
    wnd->OnCommand(kIdmSelfTest);
    const Lines entries = instr.Journal();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], kSelfTestDone) << "the old worker ended first";
    EXPECT_EQ(entries[1], "timeOut 600000");
    EXPECT_EQ(instr.Count("self_test"), 1) << "the new worker ran its own";
}

// The close box while the next self test waits for a cancelled worker: the
// wait runs inside the window, so the window must not go under it.
TEST_F(MainWndTest, CloseBoxWhileAwaitingACancelledWorkerIsRefused) {
    instr.Hold("self_test");
    CancelWhileTheWorkerIsInside();
    wnd->OnCommand(kIdmSelfTest);
    instr.ClearSent();
    QPointer<CMainWnd> window(wnd);
    // The close box during the wait, then the worker finishes.
    WhileAwaitingTheWorker([this] {
        wnd->close();
        instr.Release();
    });
    wnd->OnCommand(kIdmSelfTest);
    ASSERT_TRUE(window);
    EXPECT_EQ(app->mainWnd, wnd);
    EXPECT_EQ(Noted(kSelfTestDone), 1);
    EXPECT_EQ(instr.Count("self_test"), 1) << "the next self test ran";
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
    EXPECT_EQ(pages, 15);  // five general pages and one per panel
}

// The help window goes Back and Forward through the pages seen, and Escape
// and Ctrl+W close it; Help opens it again at the contents.
TEST_F(MainWndTest, HelpGoesBackAndForwardAndClosesWithEscapeOrCtrlW) {
    wnd->OnCommand(kIdmHelpContents);
    auto* viewer = wnd->findChild<CHelpViewer*>();
    ASSERT_NE(viewer, nullptr);
    auto* back = viewer->findChild<QAbstractButton*>("HelpBack");
    auto* forward = viewer->findChild<QAbstractButton*>("HelpForward");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(back->text(), "&Back");
    EXPECT_EQ(forward->text(), "&Forward");
    QTextBrowser* browser = viewer->Browser();
    const QUrl contents = browser->source();
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    browser->setSource(contents.resolved(QUrl("fifo.html")));  // as following a link does
    const QUrl page = browser->source();
    ASSERT_NE(page, contents);
    EXPECT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(browser->source(), contents);
    EXPECT_TRUE(forward->isEnabled());
    forward->click();
    EXPECT_EQ(browser->source(), page);
    QTest::keyClick(browser, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(browser->source(), contents);
    QTest::keyClick(browser, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(browser->source(), page);

    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        wnd->OnCommand(kIdmHelpContents);
        ASSERT_TRUE(viewer->isVisible());
        EXPECT_EQ(browser->source(), contents);
        QApplication::setActiveWindow(viewer);
        QTest::keyClick(browser, keys.key(), keys.keyboardModifiers());
        EXPECT_FALSE(viewer->isVisible()) << QKeySequence(keys).toString().toStdString();
    }
    EXPECT_EQ(wnd->findChild<CHelpViewer*>(), viewer) << "closed, not destroyed";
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
    ReportInstrStatus(RecordedInstr::kFailStatus);
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kSlowTickPeriodMs);
    // From a worker the change is handed to the window's thread.
    wnd->StartTickTimer(CMainWnd::kTickPeriodMs);
    std::thread worker([] { ReportInstrStatus(RecordedInstr::kFailStatus); });
    worker.join();
    EXPECT_TRUE(RunUntil([this] { return wnd->TickPeriod() == CMainWnd::kSlowTickPeriodMs; }));
}

}  // namespace
