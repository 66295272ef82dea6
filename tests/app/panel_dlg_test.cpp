// The panel dialog base and the guarded instrument call, in the running
// program over the recorded instrument.
#include <QImage>
#include <QPushButton>
#include <QTest>

#include "app/panel_dlg.h"
#include "common/panel_color.h"
#include "common/readout.h"
#include "running_app_fixture.h"

namespace {

using PanelDlgTest = RunningAppFixture;

// The smallest panel dialog: a title line and one button.
class CSampleDlg : public CPanelDlg {
public:
    static constexpr int kTitleId = 1100, kButtonId = 1101;

    // The ids matter beyond layout: the test below looks the children up by object name, so 1101
    // must end up as the name "1101".
    explicit CSampleDlg(QWidget* parent) : CPanelDlg("SampleDlg", 120, 60, parent) {
        title = AddTitle(kTitleId, 4, 4, 112, 14, "Sample Panel", PanelColor(0), TitleFont::Dialog);
        button = Place(new QPushButton("Go", this), kButtonId, 10, 30, 40, 14);
    }
    // Plain pointers for the tests to reach the children; the button is parented to the dialog,
    // which deletes it.
    CReadout* title;
    QPushButton* button;
};

TEST_F(PanelDlgTest, GuardedCallReportsAFailureAfterTheReleaseAndTellsTheCaller) {
    struct Case {
        const char* name;
        bool fail;
        bool withRelease;
    };
    const std::vector<Case> cases = {
        {"completes", false, false},
        {"completes, nothing released", false, true},
        {"fails", true, false},
        {"fails, released before the report", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the whole message list, so a report left from "fails" would make the
        // last case see one message at its release instead of none.
        recorder.Clear();
        if (c.fail) instr.FailNext("*RST");
        CInstrObj* instrument = app->instrument.get();
        int afterReset = 0;
        // One entry per run of release, holding how many messages had been shown by then: an empty
        // list means release never ran, and a 0 means it ran ahead of the report.
        std::vector<size_t> messagesAtRelease;
        auto op = [&] {
            instrument->Reset();
            ++afterReset;
        };
        auto release = [&] { messagesAtRelease.push_back(Messages().size()); };
        const bool done =
            c.withRelease ? CPanelDlg::GuardedCall(op, release) : CPanelDlg::GuardedCall(op);
        EXPECT_EQ(done, !c.fail);
        EXPECT_EQ(afterReset, c.fail ? 0 : 1) << "the operation stops at the failure";
        EXPECT_EQ(Messages(), c.fail ? std::vector<std::string>{RecordedInstr::kFailText}
                                     : std::vector<std::string>{});
        // With fail and withRelease both true the list is {0}: release ran once, before the
        // failure text was recorded. In the other three cases it stays empty, so a call that
        // completes must leave release alone.
        EXPECT_EQ(messagesAtRelease,
                  c.fail && c.withRelease ? std::vector<size_t>{0} : std::vector<size_t>{});
        EXPECT_EQ(instrument->TakeLastStatus(), 0) << "the status was taken for the report";
    }
}

TEST_F(PanelDlgTest, BaseGivesTheDialogItsLookAndKeepsItShownOnEscape) {
    // On the stack although it has a parent: it is destroyed at the end of the test, before the
    // window, and so leaves the parent's child list in time.
    CSampleDlg dlg(wnd->ClientArea());
    dlg.show();
    EXPECT_EQ(dlg.objectName(), "SampleDlg");
    EXPECT_EQ(dlg.size(), DluRect(0, 0, 120, 60).size());
    EXPECT_EQ(dlg.font(), DialogFont());
    // Controls are found by id and sit at their dialog-unit rectangles.
    EXPECT_EQ(dlg.findChild<QPushButton*>("1101"), dlg.button);
    EXPECT_EQ(dlg.button->geometry(), DluRect(10, 30, 40, 14));
    EXPECT_EQ(dlg.findChild<CReadout*>("1100"), dlg.title);
    EXPECT_EQ(dlg.title->geometry(), DluRect(4, 4, 112, 14));
    // The title: teal, raised, in the given colour and the dialog's font.
    EXPECT_EQ(dlg.title->background, PanelColor(8));
    EXPECT_EQ(dlg.title->textColour, PanelColor(0));
    EXPECT_EQ(dlg.title->firstEdge, PanelColor(3)) << "top and left in button highlight";
    EXPECT_EQ(dlg.title->secondEdge, PanelColor(2)) << "bottom and right in button shadow";
    EXPECT_EQ(dlg.title->FontInUse(), DialogFont());
    EXPECT_EQ(dlg.title->Text(), "Sample Panel");
    // Light grey where no control is.
    const QImage image = dlg.grab().toImage();
    // The title ends at 18 of 60 units down and the button at 50 of 120 across, so the bottom
    // right corner shows bare background.
    EXPECT_EQ(image.pixelColor(dlg.width() - 2, dlg.height() - 2), QColor(192, 192, 192));
    // Sent to the button because a push button passes Escape on to its parent, where a plain
    // QDialog would hide itself.
    QTest::keyClick(dlg.button, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(CPanelDlg::Instrument(), app->instrument.get());
}

}  // namespace
