// The reading cycle live: the real driver and VISA libraries against the
// simulated instrument on 127.0.0.1.
#include <QLineEdit>

#include <cstdlib>

#include "app/main_wnd.h"
#include "common/readout.h"
#include "instrument/drv_instr_obj.h"
#include "instrument/instr_codes.h"
#include "live_stack.h"
#include "pan1_fixture.h"
#include "panels/trigger/trig_wait_dlg.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"

namespace {

class LiveAutoUpdateTest : public Pan1Fixture {
protected:
    void StartLive() {
        stack = std::make_unique<LiveStack>();
        ASSERT_TRUE(stack->Error().empty()) << stack->Error();
        const uint32_t session = stack->Open();
        ASSERT_NE(session, 0u);
        live = new CDrvInstrObj(session, stack->TakeLibrary());
        StartWith(std::unique_ptr<CInstrObj>(live));
    }
    void TearDown() override {
        CMainWnd::autoUpdateOn = false;
        Pan1Fixture::TearDown();
        stack.reset();
    }
    void Toggle() { App()->mainWnd->OnCommand(kIdmAutoUpdate); }
    bool DrawnMore(long long n) {
        const long long target = dlg->GridDrawCount() + n;
        return TickUntil([&] { return dlg->GridDrawCount() >= target; });
    }
    int LogCount(const std::string& line) const {
        const auto lines = stack->LogLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // How often line is in the simulator's log, counted once the simulator has
    // taken everything sent before: a command returns as soon as it is written,
    // but a query's reply comes only after the earlier commands on the same
    // connection were read (and logged). Only while no reader runs.
    int Logged(const std::string& line) const {
        live->GetOperCondition();
        return LogCount(line);
    }
    // Every cell shows a number.
    void ExpectNumbers() {
        for (const std::string& cell : Cells()) {
            char* end = nullptr;
            std::strtod(cell.c_str(), &end);
            EXPECT_TRUE(!cell.empty() && *end == '\0') << cell;
        }
    }

    std::unique_ptr<LiveStack> stack;
    CDrvInstrObj* live = nullptr;
};

TEST_F(LiveAutoUpdateTest, ImmediateTriggerReadsAndStops) {
    StartLive();
    live->SetTrigSource("IMM");
    Toggle();
    ASSERT_TRUE(DrawnMore(3));
    ExpectNumbers();
    EXPECT_GE(Logged("INIT"), 3);
    EXPECT_GE(Logged("FORM PACK, 64"), 3);

    Toggle();
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_EQ(panel->readerState.load(), kReaderNone);
    EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
    EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    EXPECT_EQ(live->GetOperCondition() & kMeasuringBit, 0);
    EXPECT_TRUE(messages.empty());

    // The main panel's command window talks to the same instrument.
    auto* command = Control<QLineEdit>(Pan1DlgIds::kCommand);
    command->setFocus();
    command->setText("TRIG:SOUR?");
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_EQ(dlg->findChild<CReadout*>(QString::number(Pan1DlgIds::kResponse))->Text(), "IMM");
}

TEST_F(LiveAutoUpdateTest, HeldMeasurementTriggeredFromThePanel) {
    StartLive();
    live->SetTrigSource("HOLD");
    Toggle();
    TickNow();  // initiates; the instrument holds the measurement
    TickNow();  // starts the reader
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    const long long drawn = dlg->GridDrawCount();
    for (int i = 0; i < 5; ++i) TickNow();
    EXPECT_EQ(dlg->GridDrawCount(), drawn);

    QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
    ASSERT_TRUE(DrawnMore(1));
    EXPECT_EQ(Logged("TRIG:IMM"), 1);
    ExpectNumbers();

    // A panel switch pauses the cycle; the main panel restarts it from state 2.
    App()->mainWnd->OnCommand(kIdmStatus);
    EXPECT_EQ(panel->Dlg(), nullptr);
    App()->mainWnd->OnCommand(kIdmMainPanel);
    dlg = panel->Dlg();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStart);
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);

    // Off while the reader waits for the trigger: it stops and aborts.
    ASSERT_TRUE(TickUntil([&] { return panel->readerState.load() == kReaderWaiting; }));
    Toggle();
    TickNow();
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_EQ(panel->readerState.load(), kReaderNone);
    EXPECT_GE(Logged("ABORT"), 1);
    EXPECT_EQ(live->GetOperCondition() & kMeasuringBit, 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(LiveAutoUpdateTest, SingleReadingThroughTheTriggerWait) {
    StartLive();
    live->SetTrigSource("HOLD");
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    EXPECT_TRUE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    TickNow();
    ASSERT_NE(panel->trigWaitDlg, nullptr);
    QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
    ASSERT_TRUE(TickUntil([&] { return App()->readingState.load() == kReadingIdle; }));
    EXPECT_EQ(panel->trigWaitDlg, nullptr);
    ExpectNumbers();
    EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());

    // Again, abandoned from the wait window this time.
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    TickNow();
    ASSERT_NE(panel->trigWaitDlg, nullptr);
    QTest::mouseClick(panel->trigWaitDlg->findChild<QPushButton*>(
                          QString::number(TrigWaitDlgIds::kAbortMeasurement)),
                      Qt::LeftButton);
    TickNow();
    EXPECT_EQ(panel->trigWaitDlg, nullptr);
    EXPECT_EQ(Logged("ABORT"), 1);
    EXPECT_EQ(live->GetOperCondition() & kMeasuringBit, 0);

    // The identification through the command window.
    auto* command = Control<QLineEdit>(Pan1DlgIds::kCommand);
    command->setFocus();
    command->setText("*IDN?");
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_FALSE(dlg->findChild<CReadout*>(QString::number(Pan1DlgIds::kResponse))->Text().empty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(LiveAutoUpdateTest, LostInstrumentIsReportedOncePerReaderAndTheCycleGoesOn) {
    StartLive();
    live->SetTrigSource("HOLD");
    Toggle();
    TickNow();
    TickNow();
    ASSERT_TRUE(WaitReader(kReaderWaiting));
    stack->Sim().Stop();
    ASSERT_TRUE(WaitReader(kReaderFailed, 40000));
    EXPECT_TRUE(messages.empty());  // the reader shows nothing itself
    TickNow();                      // reports the failure
    const size_t reported = messages.size();
    EXPECT_GE(reported, 1u);
    EXPECT_EQ(panel->readerState.load(), kReaderNone);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
    TickNow();  // starts the next reader
    EXPECT_NE(panel->readerState.load(), kReaderNone);
    ASSERT_TRUE(WaitReader(kReaderFailed, 40000));
    EXPECT_EQ(messages.size(), reported);  // nothing until the next tick
}

}  // namespace
