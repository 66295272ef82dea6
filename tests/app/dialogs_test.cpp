// The About box and the two progress dialogs.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

#include "app/about_dlg.h"
#include "app/select_instr_dlg.h"
#include "app/self_test_wait_dlg.h"
#include "instrument/emul_instr_obj.h"
#include "resources/app_ids.h"
#include "running_app_fixture.h"

namespace {

using DialogsTest = RunningAppFixture;

// Child widgets carry their resource id in decimal as object name. The text for a missing label
// differs from the empty string, so a test that expects an empty line fails if the label is not
// there at all.
QString LabelText(QWidget* dialog, int id) {
    auto* label = dialog->findChild<QLabel*>(QString::number(id));
    return label ? label->text() : QString("<none>");
}

// The texts are complete as soon as the box is constructed, and it is never shown here. The driver
// line ends in a blank, which is part of the comparison.
TEST_F(DialogsTest, AboutShowsTheRevisionsInBlue) {
    CAboutDlg about(wnd);
    EXPECT_EQ(about.windowTitle(), "About Trevalk K5830 Sfp");
    EXPECT_EQ(LabelText(&about, AboutDlgIds::kDriverRevision),
              "VXIplug&play Driver revision: D.01.02 ");
    EXPECT_EQ(LabelText(&about, AboutDlgIds::kFirmwareRevision),
              "Instrument firmware revision: F.03.04");
    for (int id : {AboutDlgIds::kDriverRevision, AboutDlgIds::kFirmwareRevision}) {
        auto* label = about.findChild<QLabel*>(QString::number(id));
        // The colour is read from the label's palette, so a colour set by other means, such as a
        // style sheet, need not show up here.
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    // Every fixed text, "&&" showing as one "&".
    QStringList texts;
    for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    for (const char* text :
         {"Trevalk K5830 Soft Front Panel", "VERSION:  A.01.01",
          "VXIplug&play driver revison required:  A.01.00 or greater", "Win32 VISA required",
          "Internal Flash driver version A.01.00 or greater", "Found:"})
        EXPECT_TRUE(texts.contains(text)) << text;
}

TEST_F(DialogsTest, AboutWidensForALongRevision) {
    // One plausible long revision and one of 120 wide letters without a blank, which leaves no
    // place to break the line.
    for (const std::string& revision :
         {std::string("kvd5830 driver 1.0 (Linux, VISA over dlopen)"), std::string(120, 'R')}) {
        // The reply holds both revisions, the driver's before the bar and the firmware's after it.
        // It has to be set before the dialog is made, because the constructor asks for it.
        instr.Answer("revision_query", revision + "|F.03.04");
        CAboutDlg about(wnd);
        auto* line = about.findChild<QLabel*>(QString::number(AboutDlgIds::kDriverRevision));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text().toStdString(), "VXIplug&play Driver revision: " + revision + " ");
        EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()))
            << "the whole line shows";
        // The label's geometry is in the coordinates of its parent, so it can be held against the
        // dialog's own rectangle. It fails if the label grew but the box did not.
        EXPECT_TRUE(about.rect().contains(line->geometry()));
        auto* ok = about.findChild<QPushButton*>(QString::number(SelectInstrDlgIds::kOk));
        // The button must move to the middle of the widened box. One pixel is allowed because the
        // centre of a rectangle is rounded to whole pixels.
        EXPECT_LE(std::abs(ok->geometry().center().x() - about.rect().center().x()), 1);
    }
}

TEST_F(DialogsTest, AboutWithAFailedQueryShowsEmptyLinesAndSaysNothing) {
    // A single query supplies both revisions, so one failure empties both lines, their fixed
    // beginnings included.
    instr.FailNext("revision_query");
    CAboutDlg about(wnd);
    EXPECT_EQ(LabelText(&about, AboutDlgIds::kDriverRevision), "");
    EXPECT_EQ(LabelText(&about, AboutDlgIds::kFirmwareRevision), "");
    EXPECT_TRUE(Messages().empty());
}

TEST(ProgressWaitDlgTest, ElapsedTextFormat) {
    // Milliseconds are cut to whole seconds, never rounded up: 61500 gives 61 seconds and so 1 min
    // 1 sec, while 59999 stays at 59 sec.
    const std::vector<std::pair<uint32_t, const char*>> cases = {
        {0, "Time elapsed: 0 min 0 sec"},       {999, "Time elapsed: 0 min 0 sec"},
        {61500, "Time elapsed: 1 min 1 sec"},   {59999, "Time elapsed: 0 min 59 sec"},
        {600000, "Time elapsed: 10 min 0 sec"}, {3599999, "Time elapsed: 59 min 59 sec"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(CProgressWaitDlg::ElapsedText(ms), text) << ms;
}

TEST(ProgressWaitDlgTest, WorkerDoneBeforeTheFirstTickClosesWithoutElapsedText) {
    // The flag is passed in already set, as by a worker that finished before the dialog opened.
    // The first tick has to look at it before writing a text, which is why Elapsed stays empty.
    auto done = std::make_shared<std::atomic<bool>>(true);
    CCalWaitDlg dlg(nullptr, done);
    EXPECT_EQ(dlg.windowTitle(), "Calibration in progress");
    EXPECT_EQ(dlg.exec(), 0);
    EXPECT_EQ(dlg.Elapsed(), "");
}

TEST(ProgressWaitDlgTest, EachTickShowsTheTimeUntilDone) {
    CSelfTestWaitDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Self Test in progress");
    dlg.show();
    // The tick is called directly, so no second has to pass and the text starts at 0 sec.
    dlg.OnTimerTick();
    EXPECT_EQ(dlg.Elapsed(), "Time elapsed: 0 min 0 sec");
    EXPECT_EQ(LabelText(&dlg, SelfTestWaitDlgIds::kElapsed), "Time elapsed: 0 min 0 sec");
    EXPECT_TRUE(dlg.isVisible());
    // Setting the flag does not close the dialog by itself. It is noticed at the next tick, which
    // then closes without a cancel.
    dlg.DoneFlag()->store(true);
    dlg.OnTimerTick();
    EXPECT_FALSE(dlg.isVisible());
    // QDialog::Rejected is also 0, so the result alone does not tell a finished worker from a
    // cancel.
    EXPECT_EQ(dlg.result(), 0);
}

TEST(ProgressWaitDlgTest, FixedTextsAndAFirstTickOneFullSecondAfterOpening) {
    struct Case {
        // A factory rather than a dialog, so that each one is made inside the loop and its time
        // starts there.
        std::function<std::unique_ptr<CProgressWaitDlg>()> make;
        const char* title;
        const char* text;
        int elapsedId;
    };
    const std::vector<Case> cases = {
        {[] { return std::make_unique<CCalWaitDlg>(); }, "Calibration in progress",
         "May take five or more minutes.", CalWaitDlgIds::kElapsed},
        {[] { return std::make_unique<CSelfTestWaitDlg>(); }, "Self Test in progress",
         "Self Test.  May take 5 or more minutes.", SelfTestWaitDlgIds::kElapsed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<CProgressWaitDlg> dlg = c.make();
        EXPECT_EQ(dlg->windowTitle(), c.title);
        QStringList texts;
        for (QLabel* label : dlg->findChildren<QLabel*>()) texts << label->text();
        EXPECT_TRUE(texts.contains(c.text));
        EXPECT_EQ(LabelText(dlg.get(), c.elapsedId), "");
        dlg->show();
        // Runs the event loop so that the dialog's own timer can fire, and gives up after 5000 ms.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dlg->Elapsed().empty(); }, 5000));
        // The timer never comes early: a second has passed at the first tick.
        EXPECT_NE(dlg->Elapsed(), "Time elapsed: 0 min 0 sec");
        EXPECT_EQ(LabelText(dlg.get(), c.elapsedId).toStdString(), dlg->Elapsed());
    }
}

TEST_F(DialogsTest, SelfTestCancelClearsTheGuardThenClearsAndResets) {
    // As if the worker were inside its driver call: the guard is taken, and
    // only a cancel that clears it first gets the clear and reset through.
    CInstrObj* instrument = App()->instrument.get();
    // The guard is set on the program's instrument object, the one through which the cancel sends
    // its clear and reset.
    instrument->SetInProgress(1);
    instr.ClearSent();
    CSelfTestWaitDlg dlg(wnd);
    dlg.show();
    dlg.reject();
    // The order matters as well as the content: the device clear goes first, then *RST.
    EXPECT_EQ(instr.Sent(), (Lines{"dcl", "cmd *RST"}));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // A failing clear is not reported and does not stop the reset.
    instrument->SetInProgress(1);
    // The guard was taken again just before this, since the first cancel released it. Only the
    // next clear is made to fail, so the reset after it goes through.
    instr.FailNext("dcl");
    instr.ClearSent();
    CSelfTestWaitDlg again(wnd);
    again.reject();
    EXPECT_EQ(instr.Sent(), (Lines{"dcl", "cmd *RST"}));
    EXPECT_TRUE(Messages().empty());
    // The failed clear must not leave its status behind, where a later reader would take it for an
    // error of its own.
    EXPECT_EQ(instrument->TakeLastStatus(), 0);
}

TEST(SelectInstrDlgTest, ListsCandidatesInOrderAndReturnsTheChoice) {
    // Deliberately not in sorted order, so a list that sorted its entries would fail.
    const std::vector<std::string> candidates = {"VXI0::32::INSTR", "GPIB0::9::INSTR",
                                                 "VXI0::24::INSTR"};
    struct Case {
        int pick;    // index chosen before the button; -1 leaves the first
        int button;  // SelectInstrDlgIds::kOk or SelectInstrDlgIds::kCancel
        // Cancel gives no value even when another entry was picked first, as the last row does
        // with index 1.
        std::optional<std::string> result;
    };
    const std::vector<Case> cases = {
        {-1, SelectInstrDlgIds::kOk, "VXI0::32::INSTR"},
        {2, SelectInstrDlgIds::kOk, "VXI0::24::INSTR"},
        {1, SelectInstrDlgIds::kCancel, std::nullopt},
    };
    for (const Case& c : cases) {
        CSelectInstrDlg dlg(nullptr, candidates);
        EXPECT_EQ(dlg.windowTitle(), "Select Instrument");
        QComboBox* list = dlg.List();
        ASSERT_EQ(list->count(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(list->itemText(i).toStdString(), candidates[i]);
        EXPECT_EQ(list->currentIndex(), 0);
        const int pick = c.pick, button = c.button;
        // Has to be registered before Choose, which does not return until a button closes the
        // dialog. The pick and the click then happen while it is open.
        WhenShown<CSelectInstrDlg>([pick, button](CSelectInstrDlg* shown) {
            if (pick >= 0) shown->List()->setCurrentIndex(pick);
            shown->findChild<QPushButton*>(QString::number(button))->click();
        });
        EXPECT_EQ(dlg.Choose(), c.result);
    }
}

// The emulated instrument over the real main window.
class EmulatedDialogsTest : public AppFixture {
protected:
    void SetUp() override { StartWith(std::make_unique<CEmulInstrObj>()); }
};

TEST_F(EmulatedDialogsTest, AboutAndSelfTestCancelInEmulation) {
    {
        CAboutDlg about(Wnd());
        EXPECT_EQ(LabelText(&about, AboutDlgIds::kDriverRevision),
                  "VXIplug&play Driver revision: EMULATED ");
        EXPECT_EQ(LabelText(&about, AboutDlgIds::kFirmwareRevision),
                  "Instrument firmware revision: EMULATED");
    }
    CSelfTestWaitDlg dlg(Wnd());
    dlg.show();
    dlg.reject();
    // Exactly one message is expected: the emulated reset announces itself, while the clear before
    // it and the About box add nothing.
    EXPECT_EQ(Messages(), std::vector<std::string>{"This is my NON LIVE RESET"});
}

}  // namespace
