// The test kit for panels: the real program (application object, main
// window, every panel) offscreen over the recorded instrument
// (recorded_instr.h), every message box and beep recorded. In the folder's
// fragment:
//
//   k5830_add_test(trigger_panel_test LIBS k5830_app_kit MAIN app)
//   target_sources(trigger_panel_test PRIVATE ${CMAKE_CURRENT_LIST_DIR}/trig_test.cpp)
//
//   class TrigTest : public AppFixture {};  // (the trigger ids stand for any panel's)
//   TEST_F(TrigTest, SourceIsSentAndAFailureReported) {
//       instr.Answer("TRIG:SOUR?", "HOLD");            // script before the start
//       Start();
//       ShowPanel(kIdmTrigger);                         // as the Panels menu does
//       instr.ClearSent();
//       instr.FailNext("cmd TRIG:SOUR BUS");            // this one call fails
//       Click(TrigDlgIds::kBus);                        // a QAbstractButton by id
//       EXPECT_EQ(instr.Sent(), (Lines{"cmd TRIG:SOUR BUS", RecordedInstr::kFailReport}));
//       EXPECT_EQ(Messages(), (Lines{RecordedInstr::kFailText}));
//       EXPECT_TRUE(Control<QRadioButton>(TrigDlgIds::kImm)->isChecked());
//   }
//
// The timer's ticks run as usual; a test that drives them itself calls
// Wnd()->StopTickTimer() and Wnd()->OnTick(). TearDown closes the program, and
// the recorder puts the message and beep handlers back.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_wnd.h"
#include "app/panel.h"
#include "app/sfp_app.h"
#include "message_recorder.h"
#include "recorded_instr.h"

using Lines = std::vector<std::string>;

class AppFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // Starts the program over instr, or over any other instrument; then
    // Started() runs (a derived fixture finds its panel there).
    void Start();
    void StartWith(std::unique_ptr<CInstrObj> instrument);
    virtual void Started() {}
    bool IsStarted() const { return App() && App()->mainWnd; }

    static CSfpApp* App() { return CSfpApp::Instance(); }
    static CMainWnd* Wnd() { return App()->mainWnd; }

    // Chooses the menu command (a panel's or any other) and returns the panel
    // dialog shown afterwards, or null.
    QDialog* ShowPanel(int menuCommand);
    QDialog* Panel() const;
    // The control with this id in the shown panel's dialog, or null.
    template <typename T>
    T* Control(int id) const {
        QDialog* panel = Panel();
        return panel ? panel->findChild<T*>(QString::number(id)) : nullptr;
    }
    // Clicks the button with this id with the mouse (a failing check when it
    // is missing).
    void Click(int id);
    // Types text into the line edit with this id and presses Enter.
    void Enter(int id, const QString& text);

    std::vector<std::string> Messages() const { return recorder.Messages(); }
    int MessageCount(const std::string& text) const { return recorder.Count(text); }
    int Beeps() const { return recorder.Beeps(); }

    RecordedInstr instr;
    MessageRecorder recorder;
};

// Calls action once condition holds, checked on the user-interface thread
// whenever its events run (a modal dialog's loop, a wait that processes
// events), so the action happens at that point of the program and no later.
void WhenTrue(std::function<bool()> condition, std::function<void()> action);

// Calls fn with the first visible top-level window of type T once one shows.
template <typename T>
void WhenShown(std::function<void(T*)> fn) {
    auto found = std::make_shared<T*>(nullptr);
    WhenTrue(
        [found] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                T* window = qobject_cast<T*>(widget);
                if (window && window->isVisible()) {
                    *found = window;
                    return true;
                }
            }
            return false;
        },
        [found, fn] { fn(*found); });
}

// Lets the event loop run until done() or the time is up. The bound only ends
// a failing wait: a loaded machine may take seconds where a quiet one takes
// milliseconds.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000);
