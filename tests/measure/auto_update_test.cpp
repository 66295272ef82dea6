// The background reading cycle against the recording instrument: start, the
// reader's readings, the software trigger under the lock, stop, a panel
// switch and a reader failure.
#include <QApplication>
#include <QCursor>
#include <QLineEdit>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "app/main_wnd.h"
#include "instrument/instr_codes.h"
#include "pan1_fixture.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

class AutoUpdateTest : public Pan1Fixture {
protected:
    // System > Auto Update, as the operator chooses it.
    void TurnOn() {
        ASSERT_FALSE(CMainWnd::autoUpdateOn.load());
        App()->mainWnd->OnCommand(kIdmAutoUpdate);
    }
    void TurnOff() {
        ASSERT_TRUE(CMainWnd::autoUpdateOn.load());
        App()->mainWnd->OnCommand(kIdmAutoUpdate);
    }
    // Ticks until the grid has been drawn from a reader n more times.
    bool DrawnMore(long long n) {
        const long long target = dlg->GridDrawCount() + n;
        return TickUntil([&] { return dlg->GridDrawCount() >= target; });
    }
    void ExpectStopped() {
        EXPECT_EQ(App()->readingState.load(), kReadingIdle);
        EXPECT_EQ(panel->readerState.load(), kReaderNone);
        EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
        EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    }
};

TEST_F(AutoUpdateTest, RunsDrawsAndStops) {
    Start();
    panel->readingsBlank = 1;
    TurnOn();
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
    EXPECT_TRUE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    EXPECT_EQ(panel->readingsBlank, 0);
    EXPECT_EQ(instr.Count("cmd INIT"), 1);

    ASSERT_TRUE(DrawnMore(3));
    EXPECT_EQ(Cells(), ExpectedCells(10));
    // Each reading re-initiates: one start plus one per reader.
    EXPECT_GE(instr.Count("cmd INIT"), 4);
    EXPECT_GE(instr.Count("readCVT 10 10"), 3);

    // A base entered meanwhile blanks the cells until the next reader
    // brings readings of it.
    auto* base = Control<QLineEdit>(Pan1DlgIds::kBase);
    base->setFocus();
    base->setText("300");
    QTest::keyClick(base, Qt::Key_Return);
    EXPECT_EQ(Cells(), std::vector<std::string>(10, ""));
    ASSERT_TRUE(DrawnMore(2));
    EXPECT_EQ(Cells(), ExpectedCells(300));

    // A measurement is under way when the cycle stops: it is aborted.
    instr.waitOnInitiate = true;
    instr.measuring = true;
    TurnOff();
    const int aborts = instr.Count("cmd ABORT");
    TickNow();
    ExpectStopped();
    EXPECT_GE(instr.Count("cmd ABORT"), aborts + 1);
    const long long drawn = dlg->GridDrawCount();
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(dlg->GridDrawCount(), drawn);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AutoUpdateTest, HeldMeasurementWaitsForTheSoftwareTrigger) {
    instr.Answer("TRIG:SOUR?", "HOLD");
    instr.waitOnInitiate = true;
    Start();
    TurnOn();
    TickNow();  // initiates: the instrument now waits for its trigger
    TickNow();  // starts the reader
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    const long long drawn = dlg->GridDrawCount();
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(dlg->GridDrawCount(), drawn);
    EXPECT_EQ(panel->readerState.load(), kReaderWaiting);
    EXPECT_EQ(instr.Count("readCVT 10 10"), 0);

    QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
    EXPECT_EQ(instr.Count("cmd TRIG:IMM"), 1);
    ASSERT_TRUE(DrawnMore(1));
    EXPECT_EQ(Cells(), ExpectedCells(10));

    // Stopping while the reader waits: it notices, aborts and leaves.
    ASSERT_TRUE(TickUntil([&] { return panel->readerState.load() == kReaderWaiting; }));
    TurnOff();
    TickNow();
    ExpectStopped();
    EXPECT_EQ(instr.measuring.load(), false);
}

TEST_F(AutoUpdateTest, ReaderFailureIsReportedOnceAndTheCycleGoesOn) {
    Start();
    TurnOn();
    ASSERT_TRUE(DrawnMore(1));
    instr.FailNext("readCVT");
    ASSERT_TRUE(DrawnMore(2));
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
}

TEST_F(AutoUpdateTest, FailureOnTheInterfaceSideStopsTheCycle) {
    Start();
    instr.FailNext("STAT:OPER:COND?");
    TurnOn();
    TickNow();
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
    ExpectStopped();
}

// A lost link or a time-out would fail every next reader at once: one
// message, and auto update ends with its mark. Other failures are told and
// leave the mark, and in the reader the cycle goes on.
struct EndCase {
    const char* what;
    bool inReader;  // else in the tick that starts the cycle
    int32_t status;
    bool ends;  // auto update ends with its mark
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.what; }

class AutoUpdateEndTest : public AutoUpdateTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(AutoUpdateEndTest, LostLinkOrTimeOutEndsAutoUpdateWithOneMessage) {
    const EndCase& c = GetParam();
    instr.Answer("error_message " + std::to_string(kStatusConnectionLost),
                 "The connection to the instrument was lost.");
    instr.waitOnInitiate = true;  // the reader keeps polling
    Start();
    // A link that stays lost fails every call; the other failure is one.
    const int failures = c.ends ? 1000 : 1;
    if (c.inReader) {
        TurnOn();
        TickNow();  // starts the cycle
        instr.FailNext("STAT:OPER:COND?", failures, c.status);
        TickNow();  // starts the reader, which fails
        ASSERT_TRUE(WaitReader(kReaderFailed));
    } else {
        instr.FailNext("STAT:OPER:COND?", failures, c.status);
        TurnOn();
    }
    for (int i = 0; i < 6; ++i) TickNow();
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(CMainWnd::autoUpdateOn.load(), !c.ends);
    EXPECT_EQ(Wnd()->Action(kIdmAutoUpdate)->isChecked(), !c.ends);
    if (c.ends || !c.inReader) {
        ExpectStopped();
    } else {
        EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
        instr.measuring = false;
        ASSERT_TRUE(DrawnMore(1));
        EXPECT_EQ(Messages().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AutoUpdateEndTest,
    ::testing::Values(EndCase{"LinkLostInTheReader", true, kStatusConnectionLost, true},
                      EndCase{"TimeOutInTheReader", true, kStatusTimeout, true},
                      EndCase{"OtherFailureInTheReader", true, RecordedInstr::kFailStatus, false},
                      EndCase{"LinkLostAtTheStart", false, kStatusConnectionLost, true},
                      EndCase{"TimeOutAtTheStart", false, kStatusTimeout, true},
                      EndCase{"OtherFailureAtTheStart", false, RecordedInstr::kFailStatus, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

TEST_F(AutoUpdateTest, PanelSwitchPausesAndReturningRestarts) {
    Start();
    TurnOn();
    ASSERT_TRUE(DrawnMore(1));
    App()->mainWnd->OnCommand(kIdmStatus);  // pauses the cycle and shows the other panel
    EXPECT_EQ(panel->Dlg(), nullptr);
    EXPECT_EQ(panel->paused.load(), 1);
    const int reads = instr.Count("readCVT 10 10");
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(instr.Count("readCVT 10 10"), reads);  // nothing without the dialog

    App()->mainWnd->OnCommand(kIdmMainPanel);
    dlg = panel->Dlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStart);
    EXPECT_EQ(panel->paused.load(), 0);
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    ASSERT_TRUE(DrawnMore(1));
    EXPECT_GT(instr.Count("readCVT 10 10"), reads);
}

// Calls onPaint whenever the watched widget paints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) onPaint_();
        return false;
    }

private:
    std::function<void()> onPaint_;
};

// The instrument falls silent with the reader inside its poll: a panel
// change waits for the reader, and meanwhile the window repaints under the
// wait cursor.
TEST_F(AutoUpdateTest, APanelChangeWaitsForASilentReaderWithoutFreezing) {
    instr.waitOnInitiate = true;
    Start();
    TurnOn();
    TickNow();
    instr.Hold("STAT:OPER:COND?");
    TickNow();  // starts the reader, which polls into the silence
    ASSERT_TRUE(instr.WaitHeld());

    std::mutex lock;
    std::condition_variable changed;
    bool asked = false, painted = false;  // a repaint asked for and done during the wait
    bool waitCursor = false;
    PaintWatch watch([&] {
        if (!asked || panel->readerState.load() != kReaderWaiting) return;
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
        std::lock_guard<std::mutex> hold(lock);
        painted = true;
        changed.notify_all();
    });
    App()->mainWnd->installEventFilter(&watch);
    WhenTrue([] { return true; },
             [&] {
                 asked = true;
                 App()->mainWnd->update();
             });
    // A wait that runs no events never paints: the hold ends after a bound
    // instead, and the checks below fail.
    std::thread silence([&] {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_for(hold, std::chrono::seconds(20), [&] { return painted; });
        hold.unlock();
        instr.Release();
    });
    App()->mainWnd->OnCommand(kIdmStatus);
    silence.join();
    App()->mainWnd->removeEventFilter(&watch);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(panel->readerState.load(), kReaderNone);
    EXPECT_EQ(panel->paused.load(), 1);
    EXPECT_EQ(panel->Dlg(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AutoUpdateTest, StoppedWhileAnotherPanelIsShown) {
    instr.waitOnInitiate = true;
    Start();
    TurnOn();
    TickNow();
    TickNow();
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    App()->mainWnd->OnCommand(kIdmStatus);  // the reader stops, the cycle waits
    EXPECT_EQ(panel->readerState.load(), kReaderNone);
    TurnOff();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStop);
    // The reader aborted as it stopped; the instrument measures again (an
    // external start) and the stop aborts that too.
    instr.measuring = true;
    const int aborts = instr.Count("cmd ABORT");
    TickNow();  // stops without the dialog
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_EQ(instr.Count("cmd ABORT"), aborts + 1);

    // Back on the main panel nothing restarts and the buttons are idle.
    App()->mainWnd->OnCommand(kIdmMainPanel);
    dlg = panel->Dlg();
    ASSERT_NE(dlg, nullptr);
    TickNow();
    ExpectStopped();
    EXPECT_TRUE(Messages().empty());
}

// Off while a start is still pending (another panel is shown) cancels it:
// the main panel shown again starts nothing, and the program may close.
TEST_F(AutoUpdateTest, OffWhileAnotherPanelIsShownCancelsThePendingStart) {
    struct Case {
        const char* what;
        std::function<void()> pend;  // leaves the start pending, the status panel shown
    };
    const std::vector<Case> cases = {
        {"turned on while another panel is shown",
         [this] {
             App()->mainWnd->OnCommand(kIdmStatus);
             TurnOn();
         }},
        {"a command resumed the cycle paused by a panel switch",
         [this] {
             TurnOn();
             TickNow();
             App()->mainWnd->OnCommand(kIdmStatus);
             App()->mainWnd->OnCommand(kIdmSyncronize);
         }},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.pend();
        ASSERT_EQ(App()->readingState.load(), kAutoUpdateStart);
        TurnOff();
        TickNow();
        EXPECT_EQ(App()->readingState.load(), kReadingIdle);
        App()->mainWnd->OnCommand(kIdmMainPanel);
        dlg = panel->Dlg();
        ASSERT_NE(dlg, nullptr);
        const int starts = instr.Count("cmd INIT");
        for (int i = 0; i < 3; ++i) TickNow();
        EXPECT_EQ(instr.Count("cmd INIT"), starts) << "nothing starts with the mark off";
        ExpectStopped();
    }
    // A stop still pending when the main panel is shown again goes ahead.
    TurnOn();
    TickNow();
    TurnOff();
    App()->mainWnd->OnCommand(kIdmStatus);
    App()->mainWnd->OnCommand(kIdmMainPanel);
    dlg = panel->Dlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStop);
    TickNow();
    ExpectStopped();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AutoUpdateTest, ClosingWithAReaderRunningLeavesNoThread) {
    instr.waitOnInitiate = true;
    Start();
    TurnOn();
    TickNow();
    TickNow();
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    // Destroying the panel object stops the waiting reader, which aborts,
    // and joins it before the instrument goes.
    const int aborts = instr.Count("cmd ABORT");
    CMainWnd::autoUpdateOn = false;
    App()->readingState = kReadingIdle;
    App()->CloseMainWindow();
    // The recording outlives the instrument: the abort came before it went.
    const Lines journal = instr.Journal();
    EXPECT_EQ(instr.Count("cmd ABORT"), aborts + 1);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), RecordedInstr::kDestroyedNote);
}

}  // namespace
