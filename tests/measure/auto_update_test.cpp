// The background reading cycle against the recording instrument: start, the
// reader's readings, the software trigger under the lock, stop, a panel
// switch and a reader failure.
#include "app/panel.h"
#include "pan1_fixture.h"
#include "panels/measure/stat_obj.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

class AutoUpdateTest : public Pan1Fixture {
protected:
    // What the Auto Update menu command does when it turns the cycle on.
    void TurnOn() { App()->readingState = kAutoUpdateStart; }
    // ... and off while it runs.
    void TurnOff() {
        if (App()->readingState.load() == kAutoUpdateRunning) App()->readingState = kAutoUpdateStop;
    }
    // Ticks until the grid has been drawn from a reader n more times.
    bool DrawnMore(long long n) {
        const long long target = dlg->GridDrawCount() + n;
        return TickUntil([&] { return dlg->GridDrawCount() >= target; });
    }
    void ExpectStopped() {
        EXPECT_EQ(App()->readingState.load(), kReadingIdle);
        EXPECT_EQ(panel->readerState.load(), kReaderNone);
        EXPECT_TRUE(Button(kIdcTakeReading)->isEnabled());
        EXPECT_FALSE(Button(kIdcTrigger)->isEnabled());
    }
};

TEST_F(AutoUpdateTest, RunsDrawsAndStops) {
    Start();
    panel->readingsBlank = 1;
    TurnOn();
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    EXPECT_FALSE(Button(kIdcTakeReading)->isEnabled());
    EXPECT_TRUE(Button(kIdcTrigger)->isEnabled());
    EXPECT_EQ(panel->readingsBlank, 0);
    EXPECT_EQ(instr->CountOf("Initiate"), 1);

    ASSERT_TRUE(DrawnMore(3));
    EXPECT_EQ(Cells(), ExpectedCells(10));
    // Each reading re-initiates: one start plus one per reader.
    EXPECT_GE(instr->CountOf("Initiate"), 4);
    EXPECT_GE(instr->CountOf("ReadCvt 10,10"), 3);

    // A base entered meanwhile is what the next reader reads.
    panel->cvtBase = 300;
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

    QTest::mouseClick(Button(kIdcTrigger), Qt::LeftButton);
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
    EXPECT_FALSE(Button(kIdcTakeReading)->isEnabled());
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
    auto* status = qobject_cast<CStatObj*>(App()->FindObject(LoadString(6)));
    ASSERT_NE(status, nullptr);
    panel->StopReaderAndWait();  // what the main window does before another panel
    panel->paused = 1;
    panel->Close();
    status->Show();
    const int reads = instr->CountOf("ReadCvt 10,10");
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(instr->CountOf("ReadCvt 10,10"), reads);  // nothing without the dialog

    status->Close();
    panel->Show();
    dlg = panel->Dlg();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStart);
    EXPECT_EQ(panel->paused.load(), 0);
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    ASSERT_TRUE(DrawnMore(1));
    EXPECT_GT(instr->CountOf("ReadCvt 10,10"), reads);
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
    App()->readingState = kReadingIdle;
    App()->CloseMainWindow();
    panel = nullptr;
    EXPECT_EQ(RecordingInstr::abortsEver.load(), aborts + 1);
}

}  // namespace
