// The background reading cycle against the recording instrument: start, the
// reader's readings, the software trigger under the lock, stop, a panel
// switch and a reader failure.
#include <QLineEdit>

#include "app/main_wnd.h"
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
    void TearDown() override {
        CMainWnd::autoUpdateOn = false;
        Pan1Fixture::TearDown();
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
    EXPECT_EQ(instr->CountOf("Initiate"), 1);

    ASSERT_TRUE(DrawnMore(3));
    EXPECT_EQ(Cells(), ExpectedCells(10));
    // Each reading re-initiates: one start plus one per reader.
    EXPECT_GE(instr->CountOf("Initiate"), 4);
    EXPECT_GE(instr->CountOf("ReadCvt 10,10"), 3);

    // A base entered meanwhile blanks the cells until the next reader
    // brings readings of it.
    auto* base = Control<QLineEdit>(Pan1DlgIds::kBase);
    base->setFocus();
    base->setText("300");
    QTest::keyClick(base, Qt::Key_Return);
    EXPECT_EQ(Cells(), std::vector<std::string>(10, ""));
    ASSERT_TRUE(DrawnMore(2));
    EXPECT_EQ(Cells(), ExpectedCells(300));

    TurnOff();
    const int aborts = instr->CountOf("Abort");
    TickNow();
    ExpectStopped();
    EXPECT_GE(instr->CountOf("Abort"), aborts + 1);
    const long long drawn = dlg->GridDrawCount();
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(dlg->GridDrawCount(), drawn);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AutoUpdateTest, HeldMeasurementWaitsForTheSoftwareTrigger) {
    Start([](RecordingInstr& r) {
        r.trigSource = "HOLD";
        r.waitOnInitiate = true;
    });
    TurnOn();
    TickNow();  // initiates: the instrument now waits for its trigger
    TickNow();  // starts the reader
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    const long long drawn = dlg->GridDrawCount();
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(dlg->GridDrawCount(), drawn);
    EXPECT_EQ(panel->readerState.load(), kReaderWaiting);
    EXPECT_EQ(instr->CountOf("ReadCvt 10,10"), 0);

    QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
    EXPECT_EQ(instr->CountOf("TrigImmediate"), 1);
    ASSERT_TRUE(DrawnMore(1));
    EXPECT_EQ(Cells(), ExpectedCells(10));

    // Stopping while the reader waits: it notices, aborts and leaves.
    ASSERT_TRUE(TickUntil([&] { return panel->readerState.load() == kReaderWaiting; }));
    TurnOff();
    TickNow();
    ExpectStopped();
    EXPECT_EQ(instr->measuring.load(), false);
}

TEST_F(AutoUpdateTest, ReaderFailureIsReportedOnceAndTheCycleGoesOn) {
    Start();
    TurnOn();
    ASSERT_TRUE(DrawnMore(1));
    instr->FailNext("ReadCvt");
    ASSERT_TRUE(DrawnMore(2));
    EXPECT_EQ(MessageCount(RecordingInstr::kFailText), 1);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
}

TEST_F(AutoUpdateTest, FailureOnTheInterfaceSideStopsTheCycle) {
    Start();
    instr->FailNext("GetOperCondition");
    TurnOn();
    TickNow();
    EXPECT_EQ(MessageCount(RecordingInstr::kFailText), 1);
    ExpectStopped();
}

TEST_F(AutoUpdateTest, PanelSwitchPausesAndReturningRestarts) {
    Start();
    TurnOn();
    ASSERT_TRUE(DrawnMore(1));
    App()->mainWnd->OnCommand(kIdmStatus);  // pauses the cycle and shows the other panel
    EXPECT_EQ(panel->Dlg(), nullptr);
    EXPECT_EQ(panel->paused.load(), 1);
    const int reads = instr->CountOf("ReadCvt 10,10");
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(instr->CountOf("ReadCvt 10,10"), reads);  // nothing without the dialog

    App()->mainWnd->OnCommand(kIdmMainPanel);
    dlg = panel->Dlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStart);
    EXPECT_EQ(panel->paused.load(), 0);
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    ASSERT_TRUE(DrawnMore(1));
    EXPECT_GT(instr->CountOf("ReadCvt 10,10"), reads);
}

TEST_F(AutoUpdateTest, StoppedWhileAnotherPanelIsShown) {
    Start([](RecordingInstr& r) { r.waitOnInitiate = true; });
    TurnOn();
    TickNow();
    TickNow();
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    App()->mainWnd->OnCommand(kIdmStatus);  // the reader stops, the cycle waits
    EXPECT_EQ(panel->readerState.load(), kReaderNone);
    TurnOff();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStop);
    const int aborts = instr->CountOf("Abort");
    TickNow();  // stops without the dialog
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_EQ(instr->CountOf("Abort"), aborts + 1);

    // Back on the main panel nothing restarts and the buttons are idle.
    App()->mainWnd->OnCommand(kIdmMainPanel);
    dlg = panel->Dlg();
    ASSERT_NE(dlg, nullptr);
    TickNow();
    ExpectStopped();
    EXPECT_TRUE(messages.empty());
}

TEST_F(AutoUpdateTest, ClosingWithAReaderRunningLeavesNoThread) {
    Start([](RecordingInstr& r) { r.waitOnInitiate = true; });
    TurnOn();
    TickNow();
    TickNow();
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    // Destroying the panel object stops the waiting reader, which aborts,
    // and joins it before the instrument goes.
    const int aborts = RecordingInstr::abortsEver.load();
    CMainWnd::autoUpdateOn = false;
    App()->readingState = kReadingIdle;
    App()->CloseMainWindow();
    started = false;  // closed here already
    EXPECT_EQ(RecordingInstr::abortsEver.load(), aborts + 1);
}

}  // namespace
