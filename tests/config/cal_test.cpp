// The source panel's tare and self-calibration over the recorded instrument:
// the question, the long time-out and its way back on every path, the
// worker behind the wait dialog and its result texts; a wait cancelled while
// the worker runs, the exit that waits for it, and auto update ticking
// meanwhile.
#include <QApplication>

#include <algorithm>
#include <functional>
#include <future>
#include <thread>

#include "app/progress_wait_dlg.h"
#include "app/reading_state.h"
#include "config_fixture.h"
#include "instrument/instr_codes.h"
#include "resources/sens_sour_ids.h"

namespace {

using namespace SourDlgIds;

const char* const kConfirm = "This can take five or more minutes Continue?";
const char* const kCalDone = "# done int *CAL?";

class CalTest : public ConfigFixture {
protected:
    // Escape in the wait dialog once the worker is inside its held call.
    void CancelWhileTheWorkerIsInside() {
        WhenShown<CCalWaitDlg>([this](CCalWaitDlg* dlg) {
            EXPECT_TRUE(instr.WaitHeld());
            dlg->reject();
        });
    }
    // Where line stands in the journal (its end when missing).
    long Position(const std::string& line) const {
        const Lines journal = instr.Journal();
        return std::find(journal.begin(), journal.end(), line) - journal.begin();
    }
};

struct CalCase {
    const char* what;
    std::function<void(RecordedInstr&)> script;
    int button;
    Lines sent;
    std::string result;  // the message after the question; empty: none
};

TEST_F(CalTest, CalibrationsShowTheirResults) {
    StartWithChannel100(kIdmSourceCalMisc);
    const CalCase cases[] = {
        {"a self-calibration that passes",
         [](RecordedInstr& i) { i.AnswerNext("*CAL?", "0"); },
         kSelfCal,
         {"timeOut 600000", "int *CAL?", "timeOut 30000"},
         "*CAL? passed"},
        {"a self-calibration that fails with a code",
         [](RecordedInstr& i) { i.AnswerNext("*CAL?", "-3"); },
         kSelfCal,
         {"timeOut 600000", "int *CAL?", "timeOut 30000"},
         "Cal Failed with code: -3"},
        {"a self-calibration whose call fails",
         [](RecordedInstr& i) { i.FailNext("*CAL?"); },
         kSelfCal,
         {"timeOut 600000", "int *CAL?", "timeOut 30000"},
         "Cal Failed,See Status panel"},
        {"a tare that passes",
         [](RecordedInstr& i) { i.AnswerNext("CAL:TARE?", "0"); },
         kCalTare,
         {"timeOut 600000", "cmd CAL:TARE (@100)", "int CAL:TARE?", "timeOut 30000"},
         "Cal Tare Passed"},
        {"a tare the instrument reports as failed",
         [](RecordedInstr& i) { i.AnswerNext("CAL:TARE?", "1"); },
         kCalTare,
         {"timeOut 600000", "cmd CAL:TARE (@100)", "int CAL:TARE?", "timeOut 30000"},
         "Cal Tare Failed,See Status panel"},
        {"a tare whose call fails",
         [](RecordedInstr& i) { i.FailNext("cmd CAL:TARE (@100)"); },
         kCalTare,
         {"timeOut 600000", "cmd CAL:TARE (@100)", "timeOut 30000"},
         "Cal Failed,See Status panel"},
        {"a tare the instrument refuses: the errors it queued go with the failure",
         [](RecordedInstr& i) {
             i.FailNext("cmd CAL:TARE (@100)", 1, kStatusErrorQueue);
             i.QueueError(-222, "Data out of range; channel list expected");
             i.QueueError(-109, "Missing parameter");
         },
         kCalTare,
         {"timeOut 600000", "cmd CAL:TARE (@100)", "error_query", "error_query", "error_query",
          "timeOut 30000"},
         "Cal Failed,See Status panel\n"
         "Instrument reports error: Data out of range; channel list expected\n"
         "Instrument reports error: Missing parameter"},
        {"a self-calibration the instrument refuses",
         [](RecordedInstr& i) {
             i.FailNext("*CAL?", 1, kStatusErrorQueue);
             i.QueueError(-240, "Hardware error");
         },
         kSelfCal,
         {"timeOut 600000", "int *CAL?", "error_query", "error_query", "timeOut 30000"},
         "Cal Failed,See Status panel\nInstrument reports error: Hardware error"},
        {"the long time-out refused: reported, no calibration",
         [](RecordedInstr& i) { i.FailNext("timeOut 600000"); },
         kSelfCal,
         {"timeOut 600000", RecordedInstr::kFailReport, "timeOut 30000"},
         RecordedInstr::kFailText},
    };
    for (const CalCase& c : cases) {
        SCOPED_TRACE(c.what);
        instr.ClearSent();
        recorder.Clear();
        c.script(instr);
        Click(c.button);
        Reported();
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), (Lines{kConfirm, c.result}));
        // The wait dialog has gone with its job.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(CalTest, CancelledQuestionSendsNothing) {
    StartWithChannel100(kIdmSourceCalMisc);
    for (int button : {kSelfCal, kCalTare}) {
        SCOPED_TRACE(button);
        instr.ClearSent();
        recorder.Clear();
        recorder.AnswerNext(MsgAnswer::Cancel);
        Click(button);
        EXPECT_EQ(Messages(), Lines{kConfirm});
        EXPECT_EQ(instr.Sent(), Lines{});
    }
}

TEST_F(CalTest, TareWithNothingSelectedAsksNothing) {
    StartWithChannel100(kIdmSourceCalMisc);
    ClickChannel(0);  // no tick yet: the button is still enabled
    Click(kCalTare);
    EXPECT_EQ(Messages(), Lines{kNoChannels});
    EXPECT_EQ(instr.Sent(), Lines{});
}

// The wait given up while the worker is inside its call: nothing is shown,
// and the worker puts the time-out back once it ends; the next calibration
// runs normally.
TEST_F(CalTest, ACancelledWaitLeavesTheTimeOutToTheWorker) {
    StartWithChannel100(kIdmSourceCalMisc);
    instr.Hold("*CAL?");
    CancelWhileTheWorkerIsInside();
    Click(kSelfCal);
    EXPECT_EQ(Messages(), Lines{kConfirm});
    EXPECT_EQ(instr.Sent(), (Lines{"timeOut 600000", "int *CAL?"}));
    instr.Release();
    ASSERT_TRUE(RunUntil([this] { return instr.Count("timeOut 30000") == 1; }));
    EXPECT_LT(Position(kCalDone), Position("timeOut 30000"));

    instr.ClearSent();
    recorder.Clear();
    Click(kSelfCal);
    EXPECT_EQ(Messages(), (Lines{kConfirm, "*CAL? passed"}));
    EXPECT_EQ(instr.Sent(), (Lines{"timeOut 600000", "int *CAL?", "timeOut 30000"}));
}

// Pressed again while a cancelled calibration still runs: its wait dialog
// comes back first, and the new one starts only once the old one has ended.
TEST_F(CalTest, ANewCalibrationWaitsForTheOneStillRunning) {
    StartWithChannel100(kIdmSourceCalMisc);
    instr.Hold("*CAL?");
    CancelWhileTheWorkerIsInside();
    Click(kSelfCal);
    instr.ClearSent();
    recorder.Clear();
    WhenShown<CCalWaitDlg>([this](CCalWaitDlg*) { instr.Release(); });
    Click(kSelfCal);
    EXPECT_EQ(Messages(), (Lines{kConfirm, "*CAL? passed"}));
    const Lines journal = instr.Journal();
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], kCalDone) << "the old worker ended first";
    EXPECT_EQ(instr.Count("*CAL?"), 1) << "the new worker ran its own";
    EXPECT_EQ(journal.back(), "timeOut 30000");
}

// The exit waits for a worker still running before the instrument goes.
TEST_F(CalTest, TheExitWaitsForARunningCalibration) {
    StartWithChannel100(kIdmSourceCalMisc);
    instr.Hold("*CAL?");
    CancelWhileTheWorkerIsInside();
    Click(kSelfCal);
    // The exit blocks in the wait: the call is let go from elsewhere, once
    // the exit has closed the panel's dialog (just before the panel waits for
    // its worker).
    std::promise<void> dialogGone;
    QObject::connect(Control<QWidget>(kSelfCal), &QObject::destroyed,
                     [&dialogGone] { dialogGone.set_value(); });
    std::thread releaser([this, gone = dialogGone.get_future()] {
        gone.wait();
        instr.Release();
    });
    App()->CloseMainWindow();
    releaser.join();
    const long done = Position(kCalDone);
    const long gone = Position(RecordedInstr::kDestroyedNote);
    const long size = static_cast<long>(instr.Journal().size());
    ASSERT_LT(done, size);
    ASSERT_LT(gone, size);
    EXPECT_LT(done, gone);
}

// Auto update keeps ticking while the worker calibrates: the panel switch
// paused the reader, nothing breaks, and reading goes on once the main panel
// is back.
TEST_F(CalTest, AutoUpdateTicksWhileACalibrationRuns) {
    StartWithChannel100(kIdmSourceCalMisc);
    Wnd()->OnCommand(kIdmAutoUpdate);
    instr.Hold("*CAL?");
    WhenShown<CCalWaitDlg>([this](CCalWaitDlg*) {
        ASSERT_TRUE(instr.WaitHeld());
        for (int i = 0; i < 5; ++i) Wnd()->OnTick();
        instr.Release();
    });
    Click(kSelfCal);
    EXPECT_EQ(Messages(), (Lines{kConfirm, "*CAL? passed"}));
    EXPECT_EQ(instr.Count("readCVT"), 0);

    ShowPanel(kIdmMainPanel);
    ASSERT_TRUE(RunUntil([this] {
        Wnd()->OnTick();
        return instr.Count("readCVT") >= 2;
    }));
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
}

// A calibration still running when auto update starts: the cycle's calls
// meet the busy guard and are reported as "Reentrant", which stops the cycle
// as any failure on the user-interface side does; once the worker has ended,
// auto update chosen again reads as before.
TEST_F(CalTest, AReaderOverlappingACalibrationMeetsTheBusyGuard) {
    StartWithChannel100(kIdmSourceCalMisc);
    instr.Hold("*CAL?");
    CancelWhileTheWorkerIsInside();
    Click(kSelfCal);
    ShowPanel(kIdmMainPanel);
    Wnd()->OnCommand(kIdmAutoUpdate);
    ASSERT_TRUE(RunUntil([this] {
        Wnd()->OnTick();
        return MessageCount("Reentrant") >= 1;
    }));
    instr.Release();
    // The worker's last call has returned once the guard is free again.
    ASSERT_TRUE(RunUntil([this] {
        return instr.Count("timeOut 30000") == 1 && App()->instrument->GetInProgress() == 0;
    }));
    Wnd()->OnTick();
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);

    Wnd()->OnCommand(kIdmAutoUpdate);
    Wnd()->OnCommand(kIdmAutoUpdate);
    const int reads = instr.Count("readCVT");
    ASSERT_TRUE(RunUntil([&] {
        Wnd()->OnTick();
        return instr.Count("readCVT") >= reads + 2;
    }));
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateRunning);
}

}  // namespace
