// A panel change or Close chosen while a message box or modal dialog of the
// program is open (an assistive tool reaches the menu through a modal box):
// it waits until the handler that opened the box has returned, so that
// handler never touches a dialog that has gone. Boxes raised from each kind
// of handler: a field's Enter, a button, a list pick, a worker behind its
// wait dialog, a worker's own report.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "app/progress_wait_dlg.h"
#include "app_fixture.h"
#include "panels/config/config_panel_obj.h"
#include "panels/config/io_obj.h"
#include "panels/config/sens_obj.h"
#include "resources/app_ids.h"
#include "resources/config_ids.h"
#include "resources/measure_ids.h"
#include "resources/sens_sour_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kIoTitle = 119, kSenseTitle = 121, kSourceTitle = 124;

class HeldCommandTest : public AppFixture {
protected:
    // The program afresh, its ticks driven by the test, the panel shown;
    // with channel 100 selected when the panel has a selection.
    void Open(int menuCommand, int title, bool channel100) {
        if (IsStarted()) App()->CloseMainWindow();
        Start();
        Wnd()->StopTickTimer();
        if (auto* panel = Config(title)) {
            panel->chanSel = ChanSelState{};
            if (channel100) panel->chanSel.checks[0] = 1;
        }
        ASSERT_NE(ShowPanel(menuCommand), nullptr);
    }
    CConfigPanelObj* Config(int title) const {
        return title ? qobject_cast<CConfigPanelObj*>(App()->FindObject(LoadString(title)))
                     : nullptr;
    }
    void Pick(int id, const char* text) {
        auto* list = Control<QComboBox>(id);
        ASSERT_NE(list, nullptr);
        const int index = list->findText(text);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // Chooses command on the user-interface thread and notes whether the
    // dialog that was shown is still there, the window with it. An open box
    // runs the event loop: what the command queued runs before it closes.
    void Give(int command) {
        QPointer<QDialog> shown = Panel();
        Wnd()->OnCommand(command);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        heldBack = App()->mainWnd && shown && Panel() == shown;
        given = true;
    }
    // Gives command while the box with text is open: at once from a box of
    // the user-interface thread. A worker's box only marks workerBox and
    // waits, as for the operator's answer, until the command has been given
    // (from that thread's events: see GiveForWorker).
    void DuringBox(const std::string& text, int command) {
        recorder.OnMessage([this, text, command](const std::string& shown) {
            if (shown != text) return;
            if (QThread::currentThread() == qApp->thread()) {
                Give(command);
                return;
            }
            std::unique_lock<std::mutex> hold(lock);
            workerBox = true;
            changed.wait_for(hold, std::chrono::seconds(20), [this] { return given.load(); });
        });
    }
    void GiveForWorker(int command) {
        WhenTrue([this] { return workerBox.load(); },
                 [this, command] {
                     Give(command);
                     std::lock_guard<std::mutex> hold(lock);
                     changed.notify_all();
                 });
    }

    std::atomic<bool> given{false}, heldBack{false}, workerBox{false};
    std::mutex lock;
    std::condition_variable changed;
};

TEST_F(HeldCommandTest, APanelChangeOrCloseWaitsForTheHandlerOfTheOpenBox) {
    using Check = std::function<void()>;
    struct Case {
        const char* what;
        std::function<void()> open;   // the program and the panel, scripted
        std::string atBox;            // the command comes while this box is open
        std::function<void()> raise;  // the handler that raises the box
        int command;                  // chosen while the box is open
        std::function<bool()> done;   // the command has taken effect
        Check after;                  // what the handler left at its end
    };
    const auto shows = [this](const char* dialog) {
        return [this, dialog] { return Panel() && Panel()->objectName() == dialog; };
    };
    const auto closed = [this] { return !IsStarted(); };
    const char* const kConfirm = "This can take five or more minutes Continue?";
    const Case cases[] = {
        {"a field's Enter: the failed send's report",
         [&] {
             Open(kIdmSense, kSenseTitle, true);
             instr.FailNext("cmd SENS:STR:EXC 0.005,(@100)");
         },
         RecordedInstr::kFailText, [&] { Enter(SensDlgIds::kExcitation, "5 mv"); },
         kIdmSourceCalMisc, shows("SourDlg"),
         [&] {
             auto* sens = qobject_cast<CSensObj*>(Config(kSenseTitle));
             EXPECT_EQ(sens->values.excitation, "");  // cleared after the box
         }},
        {"a button with nothing selected", [&] { Open(kIdmInputOutput, kIoTitle, false); },
         "No channels have been selected.  Command not sent.", [&] { Click(IoDlgIds::kFilterOn); },
         kIdmSense, shows("SensDlg"),
         [&] {
             auto* io = qobject_cast<CIoObj*>(Config(kIoTitle));
             EXPECT_EQ(io->values.filterState, kNoChoice);
         }},
        {"a list pick: the failed send's report",
         [&] {
             Open(kIdmInputOutput, kIoTitle, true);
             instr.FailNext("cmd OUTP:VOLT:AMPL 5,(@100)");
         },
         RecordedInstr::kFailText, [&] { Pick(IoDlgIds::kVoltAmpl, "5"); }, kIdmMainPanel,
         shows("Pan1Dlg"),
         [&] {
             auto* io = qobject_cast<CIoObj*>(Config(kIoTitle));
             EXPECT_EQ(io->values.voltAmpl, "");
         }},
        {"a button: Close during the empty FIFO's box",
         [&] { Open(kIdmFifo, 0, false); },  // the count answers 0
         "Fifo is empty.", [&] { Click(FifoDlgIds::kReadFifo); }, kIdmClose, closed,
         [&] { EXPECT_EQ(Messages(), Lines{"Fifo is empty."}); }},
        {"a button: the calibration's result after its worker",
         [&] {
             Open(kIdmSourceCalMisc, kSourceTitle, true);
             instr.AnswerNext("CAL:TARE?", "0");
         },
         "Cal Tare Passed", [&] { Click(SourDlgIds::kCalTare); }, kIdmFifo, shows("FifoDlg"),
         [&] { EXPECT_EQ(instr.Count("timeOut 30000"), 1); }},
        {"a worker behind its wait dialog",
         [&] {
             Open(kIdmSourceCalMisc, kSourceTitle, true);
             instr.Hold("cmd CAL:TARE (@100)");
         },
         "",  // no box: while the wait dialog is open
         [&] {
             WhenShown<CCalWaitDlg>([this](CCalWaitDlg*) {
                 EXPECT_TRUE(instr.WaitHeld());
                 Give(kIdmFifo);
                 instr.Release();
             });
             Click(SourDlgIds::kCalTare);
         },
         kIdmFifo, shows("FifoDlg"),
         [&] {
             EXPECT_EQ(Messages(), (Lines{kConfirm, "Cal Tare Passed"}));
             EXPECT_EQ(instr.Count("timeOut 30000"), 1);
         }},
        {"a worker's own report: Close while the self test's failure is told",
         [&] {
             Open(kIdmMainPanel, 0, false);
             instr.FailNext("self_test");
         },
         RecordedInstr::kFailText,
         [&] {
             GiveForWorker(kIdmClose);
             Wnd()->OnCommand(kIdmSelfTest);
         },
         kIdmClose, closed,
         [&] {
             // The worker's report, then the result once the wait is over.
             EXPECT_EQ(Messages(), (Lines{kConfirm, RecordedInstr::kFailText, "Self Test Err"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        instr.ClearSent();
        recorder.Clear();
        given = false;
        heldBack = false;
        workerBox = false;
        DuringBox(c.atBox, c.command);
        c.raise();
        recorder.OnMessage({});
        EXPECT_TRUE(given);
        EXPECT_TRUE(heldBack) << "the dialog went while its handler ran";
        EXPECT_TRUE(RunUntil(c.done));
        c.after();
    }
}

}  // namespace
