// The main panel over a recording instrument: single readings and the
// trigger wait, the base field, the scan list, the command window.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include "app/main_wnd.h"
#include "common/readout.h"
#include "instrument/emul_instr_obj.h"
#include "pan1_fixture.h"
#include "panels/trigger/trig_wait_dlg.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

using Pan1Test = Pan1Fixture;

// One row sets how the recorded instrument answers TRIG:SOUR? and whether it goes on measuring
// after INIT. The two flags are separate because the lower-case "hold" row waits for a trigger and
// still leaves the Trigger button grey.
struct SourceCase {
    const char* source;
    bool waitsForTrigger;  // Initiate leaves the instrument measuring
    // Expected state of the Trigger button right after Take Reading is pressed, before a tick has
    // run.
    bool triggerEnabled;
};

// The click sends INIT, and the reading itself comes from a later tick. All four rows share one
// panel, so each relies on the row before it having ended in kReadingIdle with Take Reading
// enabled, as the last checks of the loop demand.
TEST_F(Pan1Test, SingleReadingFollowsTheTriggerSource) {
    const SourceCase cases[] = {
        {"IMM", false, false},
        {"HOLD", true, true},
        {"BUS", true, true},
        {"hold", true, false},  // compared exactly: lower case is no software trigger
    };
    Start();
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.source);
        instr.Answer("TRIG:SOUR?", c.source);
        instr.waitOnInitiate = c.waitsForTrigger;
        // Without this the sent calls would add up over the rows, and the counts of exactly 1
        // below would fail from the second row on.
        instr.ClearSent();
        QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);

        EXPECT_EQ(App()->readingState.load(), kReadingSingle);
        EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
        EXPECT_EQ(Button(Pan1DlgIds::kTrigger)->isEnabled(), c.triggerEnabled);
        EXPECT_EQ(instr.Count("cmd INIT"), 1);

        // For IMM this one tick finds the measurement finished and reads. For the waiting rows it
        // finds the instrument still measuring, so the wait window appears and no CVT read may go
        // out.
        TickNow();
        if (c.waitsForTrigger) {
            ASSERT_NE(panel->trigWaitDlg, nullptr);
            EXPECT_TRUE(panel->trigWaitDlg->isVisible());
            EXPECT_EQ(instr.Count("readCVT 10 10"), 0);
            // With a grey Trigger button a click has no effect, so the "hold" row has to end the
            // measurement on the instrument's side instead.
            if (c.triggerEnabled) {
                QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
                EXPECT_EQ(instr.Count("cmd TRIG:IMM"), 1);
            } else {
                instr.measuring = false;  // an external trigger arrives
            }
            // Clearing the instrument's flag notifies nobody, so the panel learns of the end by
            // polling. This tick has to close the wait window and read.
            TickNow();
        }
        EXPECT_EQ(panel->trigWaitDlg, nullptr);
        EXPECT_EQ(instr.Count("readCVT 10 10"), 1);
        // Base 10 with ten cells covers channels 10 to 19, so cell k must show 10 + k plus the
        // recorded instrument's fixed offset.
        EXPECT_EQ(Cells(), ExpectedCells(10));
        EXPECT_EQ(App()->readingState.load(), kReadingIdle);
        EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
        EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    }
    EXPECT_TRUE(Messages().empty());
}

// The wait window's button is handled by the next tick and not by the click itself, which is why
// the result is checked after TickNow.
TEST_F(Pan1Test, AbortInTheTriggerWaitAbortsAndCloses) {
    instr.Answer("TRIG:SOUR?", "HOLD");
    instr.waitOnInitiate = true;
    Start();
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    TickNow();
    ASSERT_NE(panel->trigWaitDlg, nullptr);
    // The button carries its control id, written in decimal, as its Qt object name. It belongs to
    // the wait window, so the pointer is not used again once the tick has taken that window away.
    auto* abort = panel->trigWaitDlg->findChild<QPushButton*>(
        QString::number(TrigWaitDlgIds::kAbortMeasurement));
    ASSERT_NE(abort, nullptr);
    EXPECT_EQ(abort->text(), "Abort measurment");
    // Two presses before the next poll count as one.
    QTest::mouseClick(abort, Qt::LeftButton);
    QTest::mouseClick(abort, Qt::LeftButton);
    TickNow();

    EXPECT_EQ(panel->trigWaitDlg, nullptr);
    EXPECT_EQ(instr.Count("cmd ABORT"), 1);
    EXPECT_EQ(instr.Count("readCVT 10 10"), 0);
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
    EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    // A further tick shows that the abort request was used up: the count stays at 1.
    TickNow();
    EXPECT_EQ(instr.Count("cmd ABORT"), 1);
}

// No tick runs between the click and the abort, so the panel still holds kReadingSingle although
// the instrument is done. The abort must then send no ABORT, yet still bring the state and both
// buttons back to idle.
TEST_F(Pan1Test, AbortAfterTheMeasurementEndedLeavesThePanelReady) {
    instr.Answer("TRIG:SOUR?", "HOLD");
    instr.waitOnInitiate = true;
    Start();
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    instr.measuring = false;  // the trigger came just before the abort
    dlg->AbortReading();
    EXPECT_EQ(instr.Count("cmd ABORT"), 0);
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
    EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
}

// A failed read leaves the state at kReadingSingle, and that is what makes the next tick try
// again. A failed INIT, in the test after this one, ends the reading instead.
TEST_F(Pan1Test, FailingCvtReadIsReportedAndRetriedOnTheNextTick) {
    Start();
    instr.FailNext("readCVT");
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    TickNow();
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
    EXPECT_EQ(App()->readingState.load(), kReadingSingle);
    // After the failed read all ten cells show 9.91e+37, so no earlier numbers can pass for a
    // result.
    EXPECT_EQ(Cells(), std::vector<std::string>(10, "9.91e+37"));

    TickNow();
    // The failed attempt is recorded as well, so one failure and one retry make 2.
    EXPECT_EQ(instr.Count("readCVT 10 10"), 2);
    EXPECT_EQ(Cells(), ExpectedCells(10));
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    // Still 1: the successful retry adds no message.
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
}

// INIT fails inside the click, before there is anything to poll. The click must therefore undo its
// own changes to the buttons and the state, with no tick to help.
TEST_F(Pan1Test, FailingTakeReadingRestoresTheButtons) {
    instr.Answer("TRIG:SOUR?", "HOLD");
    Start();
    instr.FailNext("cmd INIT");
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
    EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
    EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
}

TEST_F(Pan1Test, ClickInTheGridTakesAReadingOnlyWhileTheButtonIsEnabled) {
    Start();
    dlg->grab();  // the grid's place is fixed at the first paint
    const QRect grid = dlg->GridRect();
    ASSERT_FALSE(grid.isNull());
    // Two pixels above and left of the grid's corner is still inside the dialog, so this shows
    // that the grid's rectangle, and not the whole panel, reacts to the mouse.
    QTest::mouseClick(dlg, Qt::LeftButton, {}, QPoint(grid.left() - 2, grid.top() - 2));
    EXPECT_EQ(instr.Count("cmd INIT"), 0);
    QTest::mouseClick(dlg, Qt::LeftButton, {}, grid.center());
    EXPECT_EQ(instr.Count("cmd INIT"), 1);
    EXPECT_EQ(App()->readingState.load(), kReadingSingle);
    instr.measuring = true;  // pending reading; the button is disabled now
    QTest::mouseDClick(dlg, Qt::LeftButton, {}, grid.center());
    // Taking a reading asks for the trigger source first. The single query belongs to the accepted
    // click, and a second one would mean that the double click had started another reading.
    EXPECT_EQ(instr.Count("TRIG:SOUR?"), 1);
}

// The message hook runs while the failure is being reported, so trying the lock there shows
// whether TriggerNow had already let it go.
TEST_F(Pan1Test, FailingTriggerIsReportedWithTheReaderLockFree) {
    Start();
    instr.measuring = true;
    instr.FailNext("cmd TRIG:IMM");
    bool lockFreeDuringReport = false;
    recorder.OnMessage([&](const std::string&) {
        // try_lock does not wait, so the hook cannot stall the report. A lock gained here is given
        // back at once, since the panel needs it afterwards.
        if (panel->readerLock.try_lock()) {
            lockFreeDuringReport = true;
            panel->readerLock.unlock();
        }
    });
    QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);  // disabled: nothing
    EXPECT_TRUE(Messages().empty());
    // Called directly because the button is disabled: no reading was started from the panel, only
    // the instrument's flag was set.
    dlg->TriggerNow();
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
    EXPECT_TRUE(lockFreeDuringReport);
    // The busy mark has to be cleared on the failing path too, not just after a successful
    // trigger.
    EXPECT_EQ(dlg->triggerBusy, 0);
    recorder.OnMessage({});  // the hook above refers to this test's locals
}

// Calling TriggerNow directly goes round the button's enabled state, so this checks the method's
// own test for a pending measurement: nothing is sent while idle, one TRIG:IMM while measuring.
TEST_F(Pan1Test, TriggerWithNothingPendingSendsNothing) {
    Start();
    dlg->TriggerNow();
    EXPECT_EQ(instr.Count("cmd TRIG:IMM"), 0);
    instr.measuring = true;
    dlg->TriggerNow();
    EXPECT_EQ(instr.Count("cmd TRIG:IMM"), 1);
}

TEST_F(Pan1Test, ReadingWaitsOutTheGuardAfterItsStart) {
    Start();
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    // Drops the calls made by the click, so that the empty list below speaks for the tick alone.
    instr.ClearSent();
    // The panel's Tick is called directly here because TickNow moves lastStartTick back by 1000 ms
    // and would step over the guard under test.
    panel->Tick();  // within 75 ms of the initiate: nothing is asked
    EXPECT_TRUE(instr.Sent().empty());
    EXPECT_EQ(App()->readingState.load(), kReadingSingle);
    // Puts the start exactly kGuardMs back, which is the boundary: a reading whose age equals the
    // guard must already be polled.
    panel->lastStartTick = GetTickCount() - CPan1Obj::kGuardMs;
    panel->Tick();
    EXPECT_EQ(instr.Count("readCVT 10 10"), 1);
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
}

// This run replaces the recorded instrument with the emulated one, so the cells are checked and
// not the sent calls. It never holds a measurement here, so one tick is enough to finish the
// reading.
TEST_F(Pan1Test, EmulatedInstrumentReadsOverRange) {
    StartWith(std::make_unique<CEmulInstrObj>());
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    TickNow();
    EXPECT_EQ(Cells(), std::vector<std::string>(10, "9.91e+37"));
    EXPECT_EQ(App()->readingState.load(), kReadingIdle);
    EXPECT_TRUE(Messages().empty());
}

// A parent's geometry on the screen and the place the wait window must take over it.
struct PlacementCase {
    QRect parent;
    QPoint corner;  // expected top-left of the wait window
};

TEST(TrigWaitDlg, CentresOnItsParentWithTheCornerClamped) {
    QWidget probe;
    // Built only to learn the window's size, from which the expected corners are worked out. With
    // 253 x 84 the first row gives x = 100 + 347 / 2 = 273 and y = 50 + 316 / 2 = 208. The second
    // would give x = -500 + 173 = -327 and the third y = -380 + 158 = -222, and both are clamped
    // to 0.
    CTrigWaitDlg sizing(&probe);
    const int w = sizing.width(), h = sizing.height();
    EXPECT_EQ(w, 253);  // 169 x 52 dialog units
    EXPECT_EQ(h, 84);
    const PlacementCase cases[] = {
        {QRect(100, 50, 600, 400), QPoint(100 + (600 - w) / 2, 50 + (400 - h) / 2)},
        {QRect(-500, 40, 600, 400), QPoint(0, 40 + (400 - h) / 2)},
        {QRect(60, -380, 400, 400), QPoint(60 + (400 - w) / 2, 0)},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.parent.x());
        QWidget parent;
        parent.setGeometry(c.parent);
        parent.show();
        // The parent owns the window, so it is deleted with the parent at the end of each round.
        auto* wait = new CTrigWaitDlg(&parent);
        wait->Open();
        EXPECT_EQ(wait->pos(), c.corner);
        EXPECT_TRUE(wait->isVisible());
        // It must not be modal, because the panel's own Trigger button has to stay clickable while
        // the window is open.
        EXPECT_FALSE(wait->isModal());
        EXPECT_FALSE(wait->abortRequested);
        QTest::keyClick(wait, Qt::Key_Escape);  // only its owner closes it
        EXPECT_TRUE(wait->isVisible());
    }
}

// The rows run in order on one panel, so a rejected text is expected to leave the base of the last
// accepted row.
struct BaseCase {
    const char* text;
    bool accepted;
    int base;  // the base afterwards
};

// The upper limit leaves room for ten channels: base 502 ends at channel 511. The rows "503", "9"
// and "abc" follow "502" and must all keep 502. The last row shows that a leading blank is
// tolerated.
TEST_F(Pan1Test, BaseFieldAcceptsTenToFiveHundredTwo) {
    const BaseCase cases[] = {
        {"502", true, 502},  {"503", false, 502}, {"9", false, 502},
        {"abc", false, 502}, {"10", true, 10},    {" 37", true, 37},
    };
    Start();
    auto* base = Control<QLineEdit>(Pan1DlgIds::kBase);
    auto* caption = dlg->findChild<CReadout*>(QString::number(Pan1DlgIds::kCvtCaption));
    ASSERT_NE(caption, nullptr);
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.text);
        recorder.Clear();
        // Reset by hand, since an accepted row leaves it at 1 and a rejected row after it would
        // then seem to have blanked the cells.
        panel->readingsBlank = 0;
        base->setFocus();
        base->setText(c.text);
        QTest::keyClick(base, Qt::Key_Return);
        EXPECT_EQ(panel->cvtBase.load(), c.base);
        EXPECT_EQ(MessageCount(LoadString(117)), c.accepted ? 0 : 1);
        char expected[64];
        // The caption names the first and the last channel, so base 502 reads "CVT for channels
        // 502-511:". After a rejected text it must still show the old range.
        std::snprintf(expected, sizeof expected, "CVT for channels %d-%d:", c.base, c.base + 9);
        EXPECT_EQ(caption->Text(), expected);
        // A new base blanks the cells until the next reading.
        EXPECT_EQ(panel->readingsBlank, c.accepted ? 1 : 0);
    }
    // The next reading reads from the new base.
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    TickNow();
    EXPECT_EQ(instr.Count("readCVT 37 10"), 1);
    EXPECT_EQ(Cells(), ExpectedCells(37));
}

// The base is taken when the CVT is read, not when the reading is started: started at base 10 and
// moved to 120 during the wait, it reads channels 120 to 129.
TEST_F(Pan1Test, BaseMovedWhileAReadingWaitsShowsTheNewBase) {
    instr.Answer("TRIG:SOUR?", "HOLD");
    instr.waitOnInitiate = true;
    Start();
    QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    TickNow();
    Enter(Pan1DlgIds::kBase, "120");
    EXPECT_EQ(Cells(), std::vector<std::string>(10, ""));  // blank until the reading
    QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
    TickNow();
    EXPECT_EQ(instr.Count("readCVT 120 10"), 1);
    EXPECT_EQ(Cells(), ExpectedCells(120));
}

// The field takes the bare list, and the panel adds the "(@" and ")" for the command. The
// remembered text stays as it was typed.
TEST_F(Pan1Test, EnterInTheScanListSendsItAndKeepsIt) {
    Start();
    Enter(Pan1DlgIds::kScanList, "100:107");
    EXPECT_EQ(instr.Count("cmd ROUT:SEQ:DEF (@100:107)"), 1);
    EXPECT_EQ(panel->scanListText, "100:107");
    Enter(Pan1DlgIds::kScanList, "");
    EXPECT_EQ(instr.Count("cmd ROUT:SEQ:DEF (@100:107)"), 1);  // an empty list is not sent
    // The last call sent is still the first list, so the empty entry sent nothing whatever, not
    // merely no second list.
    EXPECT_EQ(instr.Sent().back(), "cmd ROUT:SEQ:DEF (@100:107)");
}

// The instrument's reply is stored and shown as it came, with its "(@...)" around it, unlike a
// list typed by the user.
TEST_F(Pan1Test, SynchronizeReadsTheScanListBack) {
    instr.Answer("ROUT:SEQ:DEF? AIN", "(@100:103)");
    Start();
    panel->Synchronize();
    EXPECT_EQ(Control<QLineEdit>(Pan1DlgIds::kScanList)->text(), "(@100:103)");
    EXPECT_EQ(panel->scanListText, "(@100:103)");
    // A failing read keeps the text.
    instr.FailNext("ROUT:SEQ:DEF? AIN");
    panel->Synchronize();
    EXPECT_EQ(panel->scanListText, "(@100:103)");
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
}

// One text entered in the command field, the call it must lead to and what the response box shows
// afterwards.
struct CommandCase {
    const char* text;
    const char* expectedCall;  // nullptr: nothing sent
    // For the empty text this is the response left by the row before it, so the order of the last
    // two rows matters.
    const char* response;
    bool fails;
};

// A question mark makes the text a query, even inside a quoted argument as in the DIAG:TEST row.
// Other text goes out unchanged as a command, blanks included, and clears the response box when it
// succeeds.
TEST_F(Pan1Test, CommandWindowSendsQueriesAndCommands) {
    const CommandCase cases[] = {
        {"*IDN?", "str[256] *IDN?", "TREVALK,K5830,0,A.01", false},
        {"*RST", "cmd *RST", "", false},
        {"   ", "cmd    ", "", false},                   // blanks are not empty
        {"SYST:ERR?", "str[256] SYST:ERR?", "", false},  // no reply shows empty
        {"DIAG:TEST \"a?b\"", "str[256] DIAG:TEST \"a?b\"", "", false},
        {"BAD", "cmd BAD", "ERROR sending command", true},
        {"", nullptr, "ERROR sending command", false},  // empty: box keeps its text
    };
    instr.Answer("str[256] *IDN?", "TREVALK,K5830,0,A.01");
    Start();
    auto* command = Control<QLineEdit>(Pan1DlgIds::kCommand);
    auto* response = dlg->findChild<CReadout*>(QString::number(Pan1DlgIds::kResponse));
    ASSERT_NE(response, nullptr);
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        instr.ClearSent();
        recorder.Clear();
        // Armed in the failing row alone, so that no failure is left waiting for another row.
        if (c.fails) instr.FailNext("cmd BAD");
        command->setFocus();
        command->setText(c.text);
        QTest::keyClick(command, Qt::Key_Return);
        // One command or query at most; a failure's report reads its text too.
        EXPECT_EQ(instr.Count("cmd") + instr.Count("str[256]"), c.expectedCall ? 1 : 0);
        // The empty text has nullptr here, which must not be handed to Count. The sum above has
        // already shown that nothing went out.
        if (c.expectedCall) {
            EXPECT_EQ(instr.Count(c.expectedCall), 1);
        }
        EXPECT_EQ(response->Text(), c.response);
        EXPECT_EQ(command->text(), c.text);  // left in place for resending
        EXPECT_EQ(MessageCount(RecordedInstr::kFailText), c.fails ? 1 : 0);
    }
    // Enter twice sends twice.
    command->setText("*CLS");
    QTest::keyClick(command, Qt::Key_Return);
    // The field keeps its text after Return, so the second press has the same command to send.
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_EQ(instr.Count("cmd *CLS"), 2);
    EXPECT_EQ(command->maxLength(), 255);
}

// Return in the command field also takes over a base that was typed but not confirmed. The two are
// independent: a base out of range is reported and dropped, and the command still goes out.
TEST_F(Pan1Test, EnterInTheCommandFieldAlsoMovesTheBase) {
    Start();
    // setText alone does not confirm the entry, so the base moves only with the Return pressed in
    // the other field.
    Control<QLineEdit>(Pan1DlgIds::kBase)->setText("200");
    auto* command = Control<QLineEdit>(Pan1DlgIds::kCommand);
    command->setFocus();
    command->setText("*RST");
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_EQ(panel->cvtBase.load(), 200);
    EXPECT_EQ(instr.Count("cmd *RST"), 1);
    // An invalid base is reported and the command still goes out.
    Control<QLineEdit>(Pan1DlgIds::kBase)->setText("600");
    // The command field still holds *RST, so this press sends it a second time.
    QTest::keyClick(command, Qt::Key_Return);
    EXPECT_EQ(MessageCount(LoadString(117)), 1);
    EXPECT_EQ(panel->cvtBase.load(), 200);
    EXPECT_EQ(instr.Count("cmd *RST"), 2);
}

// Take Reading has an access key that neither the menus nor another control
// of the panel take; from the command field it starts a reading and types
// nothing there.
TEST_F(Pan1Test, TakeReadingHasAnAccessKeyOfItsOwn) {
    Start();
    const QString text = Button(Pan1DlgIds::kTakeReading)->text();
    const int marked = text.indexOf('&');
    ASSERT_GE(marked, 0) << text.toStdString();
    ASSERT_LT(marked + 1, text.size());
    // The ampersand is kept in the search text, so another caption clashes only if it marks the
    // same letter, not if it merely contains it. Case is ignored because Alt with a letter makes
    // no difference between the two.
    const QString key = QString("&") + text[marked + 1];
    QStringList others;
    for (QAction* menu : Wnd()->menuBar()->actions()) others << menu->text();
    for (QAbstractButton* button : dlg->findChildren<QAbstractButton*>())
        if (button != Button(Pan1DlgIds::kTakeReading)) others << button->text();
    for (QLabel* label : dlg->findChildren<QLabel*>()) others << label->text();
    for (QGroupBox* box : dlg->findChildren<QGroupBox*>()) others << box->title();
    for (const QString& other : others)
        EXPECT_FALSE(other.contains(key, Qt::CaseInsensitive)) << other.toStdString();

    auto* field = Control<QLineEdit>(Pan1DlgIds::kCommand);
    // Shortcuts and focus depend on the active window, so the main window is made active before
    // the key is sent.
    QApplication::setActiveWindow(Wnd());
    field->setFocus();
    instr.ClearSent();
    QTest::keyClick(field, static_cast<Qt::Key>(text[marked + 1].toUpper().unicode()),
                    Qt::AltModifier);
    // The key presses the button as a click does, once its press is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return instr.Count("cmd INIT") > 0; }));
    // The wait above ends at the first INIT, and this checks that the one key press did not give
    // two.
    EXPECT_EQ(instr.Count("cmd INIT"), 1);
    EXPECT_EQ(App()->readingState.load(), kReadingSingle);
    EXPECT_TRUE(field->text().isEmpty());
}

// Escape in a field must neither hide the panel nor make it give up its dialog, so Dlg() still
// returns the pointer taken at the start.
TEST_F(Pan1Test, EscapeLeavesThePanelShown) {
    Start();
    QTest::keyClick(Control<QLineEdit>(Pan1DlgIds::kBase), Qt::Key_Escape);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(panel->Dlg(), dlg);
}

// The text is compared just for the rows that are shown. The slot has 16 bits, so 65535 is the
// largest value a row can hold.
struct SlotCase {
    uint16_t slot;
    bool shown;
    const char* text;
};

TEST_F(Pan1Test, SlotShownOnlyBelow32000) {
    const SlotCase cases[] = {{0, true, "0"},
                              {12, true, "12"},
                              {31999, true, "31999"},
                              {32000, false, ""},
                              {65535, false, ""}};
    Start();
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.slot);
        // Slot and address are set in the program object, and the panel is then closed and shown
        // again so that the new dialog picks them up.
        App()->instrSlot = c.slot;
        App()->instrAddress = "VXI0::12";
        panel->Close();
        panel->Show();
        // Reopening makes a new dialog, so the fixture's pointer has to be fetched again before it
        // is used.
        dlg = panel->Dlg();
        ASSERT_NE(dlg, nullptr);
        auto* slot = dlg->findChild<CReadout*>(QString::number(Pan1DlgIds::kSlot));
        auto* label = dlg->findChild<QWidget*>(QString::number(Pan1DlgIds::kSlotLabel));
        EXPECT_EQ(slot->isVisible(), c.shown);
        EXPECT_EQ(label->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(slot->Text(), c.text);
        }
        EXPECT_EQ(dlg->findChild<CReadout*>(QString::number(Pan1DlgIds::kAddress))->Text(),
                  "VXI0::12");
    }
}

TEST_F(Pan1Test, OpeningWhileTheInstrumentMeasuresWarnsUnlessAReadingRuns) {
    // Set before Start, so the panel already meets a measuring instrument when it first opens.
    instr.measuring = true;
    instr.Answer("TRIG:SOUR?", "BUS");
    Start();
    EXPECT_EQ(MessageCount(LoadString(79)), 1);
    EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
    EXPECT_TRUE(Button(Pan1DlgIds::kTrigger)->isEnabled());
    EXPECT_FALSE(Button(Pan1DlgIds::kAbort)->isVisible());

    // Auto update was running: the panel restarts it instead of warning.
    App()->readingState = kAutoUpdateRunning;
    panel->Close();
    panel->Show();
    dlg = panel->Dlg();
    // Still 1, the warning from the first opening: reopening during auto update adds none, and the
    // state goes from running back to start.
    EXPECT_EQ(MessageCount(LoadString(79)), 1);
    EXPECT_EQ(App()->readingState.load(), kAutoUpdateStart);
}

// After message 79 both buttons may be grey; the panel's tick watches the
// measurement and gives Take Reading back when it ends, and Reset looks again
// at once. Until then a click in the grid does nothing.
TEST_F(Pan1Test, AfterTheBogusStateWarningTakeReadingReturnsWhenTheMeasurementEnds) {
    // Each row opens the panel on a measuring instrument and differs in how that measurement ends.
    // The reset row runs no tick, because there the buttons must be right as soon as the command
    // returns.
    struct Case {
        const char* what;
        const char* source;
        std::function<void()> end;  // ends the measurement; the check follows without a tick
    };
    const std::vector<Case> cases = {
        {"it ends on its own, seen by the tick", "EXT",
         [this] {
             instr.measuring = false;
             TickNow();
         }},
        {"the Trigger button ends it", "BUS",
         [this] {
             // BUS is the row where Trigger is enabled, so the click reaches the instrument and
             // ends the measurement. The tick after it lets the panel see that.
             Click(Pan1DlgIds::kTrigger);
             TickNow();
         }},
        {"System > Reset ends it", "EXT", [] { Wnd()->OnCommand(kIdmReset); }},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        instr.Answer("TRIG:SOUR?", c.source);
        instr.measuring = true;
        // Cleared before the panel is reopened, so the one message expected below comes from this
        // opening.
        recorder.Clear();
        panel->Close();
        panel->Show();
        dlg = panel->Dlg();
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(Messages(), Lines{LoadString(79)});
        EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
        EXPECT_EQ(Button(Pan1DlgIds::kTrigger)->isEnabled(), std::string(c.source) == "BUS");
        // A tick during the measurement must not give the button back: the panel has to see the
        // end, not just be polled.
        TickNow();
        EXPECT_FALSE(Button(Pan1DlgIds::kTakeReading)->isEnabled()) << "still measuring";
        dlg->grab();  // the grid's place is fixed at the first paint
        const QPoint grid = dlg->GridRect().center();
        instr.ClearSent();
        QTest::mouseClick(dlg, Qt::LeftButton, {}, grid);
        // The query for the trigger source is the first sign of a reading being taken, so none may
        // appear.
        EXPECT_EQ(instr.Count("TRIG:SOUR?"), 0) << "no reading while the button is grey";

        c.end();
        EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
        EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
        QTest::mouseClick(dlg, Qt::LeftButton, {}, grid);
        EXPECT_EQ(App()->readingState.load(), kReadingSingle);
        // Runs the reading to its end, so that the next row starts from idle and not with a
        // reading pending.
        ASSERT_TRUE(TickUntil([&] { return App()->readingState.load() == kReadingIdle; }));
        EXPECT_EQ(Cells(), ExpectedCells(10));
        // The whole row, with its completed reading, must add no message to the opening warning.
        EXPECT_EQ(Messages(), Lines{LoadString(79)});
    }
}

}  // namespace
