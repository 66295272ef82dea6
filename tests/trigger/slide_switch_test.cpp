// The slide switch painted into images and checked at the pixels its layout
// predicts, and driven through its dialog's window by mouse and keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "panels/trigger/slide_switch.h"
#include "resources/string_table.h"
#include "selector_fixture.h"

namespace {

constexpr int kMessage = 0x465;
const QColor kBack = Rgb(192, 192, 192), kBlack = Rgb(0, 0, 0), kBlue = Rgb(0, 0, 255);

class SlideSwitchTest : public SelectorFixture {
protected:
    // The trigger line switch as the trigger panel places it.
    CSlideSwitch* LineSwitch() {
        // The dialog is the parent and deletes the switch, unless a test holds it in a unique_ptr
        // and deletes it earlier to make room for the next one.
        return new CSlideSwitch(&dialog, LoadString(17), LoadString(18), kMessage,
                                DluRect(112, 20, 68, 112), PanelRgb(192, 192, 192), PanelColor(3),
                                PanelColor(2), kPaletteBlue);
    }
};

TEST_F(SlideSwitchTest, LayoutTruncatesTowardZero) {
    CSlideSwitch* lever = LineSwitch();
    // Rectangle (168, 32)-(270, 214), W 102: lever 168 + 17 - 10 = 175, a
    // third of W wide, half as high; the slot 6 wide, 4 left of the lever's
    // middle, from below the title to 214 - 8 - 4.
    const int titleHeight = QFontMetrics(lever->font()).height();
    const int top = 32 + 5 + titleHeight + 8;
    // QRect takes a height, not a bottom edge, so the slot's end at 202 is given as 202 - top.
    EXPECT_EQ(lever->Track(), QRect(188, top, 6, 202 - top));
    EXPECT_EQ(lever->TickColumn(), 212);
    EXPECT_EQ(lever->Lever(), QRect(175, top - 8, 34, 17));
    // Eight ticks leave seven gaps. Ticks 1 to 6 are truncated one by one from the fractional
    // step, so no rounding error adds up, and the last is 202 itself. With a title 13 high, top is
    // 58 and the step 144 / 7 = 20.57, which puts tick 1 at 58 + 20 = 78 and tick 2 at 58 + 41 =
    // 99.
    const double step = (202 - top) / 7.0;
    std::vector<int> ticks = {top};
    for (int i = 1; i < 7; ++i) ticks.push_back(static_cast<int>(i * step) + top);
    ticks.push_back(202);
    EXPECT_EQ(lever->TickYs(), ticks);
    lever->SetPosition(5);
    // The lever is 17 high and starts 8 above its tick, so the tick runs through its middle row.
    EXPECT_EQ(lever->Lever(), QRect(175, ticks[5] - 8, 34, 17));
    // Positions run from 0 to 7. One step outside either end is ignored, not clamped, so 5 stays.
    for (int bad : {-1, 8}) {
        lever->SetPosition(bad);
        EXPECT_EQ(lever->GetSelection(), 5) << bad;
    }
    // The labels are the items text's pieces: the fifth reads "TTL T4".
    ASSERT_EQ(lever->Count(), 8);
    EXPECT_EQ(lever->Items()[4], "TTL T4");
    EXPECT_EQ(lever->Items()[7], "TTLT 7");
}

TEST_F(SlideSwitchTest, PaintedSwitch) {
    CSlideSwitch* lever = LineSwitch();
    lever->SetPosition(3);
    const std::vector<int> y = lever->TickYs();
    const QImage image = Painted(*lever);
    const QColor shadow = ToQColor(PanelColor(2)), light = ToQColor(PanelColor(3));
    // Edge probes use the last pixel inside the rectangle: 168 + 102 - 1 = 269 on the right and 32
    // + 182 - 1 = 213 at the bottom. The lever starts 8 rows above its tick, so y[3] - 9 is the
    // first row that must be free of it.
    ExpectPixels(image, {
                            {{168, 100}, shadow, "sunken border, left"},
                            {{169, 100}, shadow, "sunken border, left, second line"},
                            {{269, 100}, light, "sunken border, right"},
                            {{200, 213}, light, "sunken border, bottom"},
                            {{191, y[0]}, kBlack, "the slot at tick 0"},
                            {{191, y[6]}, kBlack, "the slot at tick 6"},
                            {{191, y[3]}, kBack, "the lever covers the slot at its tick"},
                            {{175, y[3]}, kBlack, "the lever's outline on its tick"},
                            {{175, y[3] - 9}, kBack, "nothing above the lever"},
                            {{216, y[3]}, kBlack, "tick 3"},
                            {{216, y[7]}, kBlack, "tick 7"},
                            {{216, (y[3] + y[4]) / 2}, kBack, "between ticks"},
                            {{212, (y[3] + y[4]) / 2}, kBlack, "the scale's column"},
                        });
    // Each label in black beside its tick, the title in blue.
    const QFontMetrics metrics(lever->font());
    const int labelX = 212 + metrics.averageCharWidth() + 5;
    for (int i = 0; i < 8; ++i) {
        // The cell is as wide as its own label and centred on the tick, so a label painted beside
        // the wrong tick leaves it short of black pixels.
        const QRect cell(labelX, y[i] - metrics.height() / 2,
                         metrics.horizontalAdvance(QString::fromStdString(lever->Items()[i])),
                         metrics.height());
        // A small lower bound shows that text is there without tying the test to the shapes of a
        // font's glyphs.
        EXPECT_GT(CountOf(image, cell, kBlack), 5) << i;
        // The rows between this label's cell and the next stay empty.
        if (i == 7) continue;
        const int below = cell.top() + metrics.height(), next = y[i + 1] - metrics.height() / 2;
        // With a tall font neighbouring cells can touch or overlap, which leaves no rows to check.
        // With ticks at 78 and 99 and a height of 13, the cells cover 72 to 84 and 93 to 105, and
        // rows 85 to 92 must be empty.
        if (next > below) {
            EXPECT_EQ(CountOf(image, QRect(labelX, below, 50, next - below), kBlack), 0) << i;
        }
    }
    EXPECT_GT(CountOf(image, QRect(168, 36, 102, metrics.height()), kBlue), 5);
}

TEST_F(SlideSwitchTest, DisabledSwitchGreysLabelsAndTitle) {
    const QColor greyed = UseOwnDisabledTextColour();
    CSlideSwitch* lever = LineSwitch();
    const QRect labels(216, 32, 54, 182), title(168, 36, 102, 14);
    const QImage enabled = Painted(*lever);
    lever->SetEnabled(false);
    EXPECT_FALSE(lever->IsEnabled());
    const QImage disabled = Painted(*lever);
    EXPECT_GT(CountOf(enabled, labels, kBlack), 50);
    // No enabled pixel has the greyed colour, so each one counted in the disabled image comes from
    // disabling the switch.
    EXPECT_EQ(CountOf(enabled, labels, greyed), 0);
    EXPECT_GT(CountOf(disabled, labels, greyed), 50);
    // The left edge moves in from 216 to 218 because the black tick marks reach into the labels'
    // rectangle; PaintedSwitch finds them at column 216.
    EXPECT_EQ(CountOf(disabled, labels.adjusted(2, 0, 0, 0), kBlack), 0);
    EXPECT_GT(CountOf(enabled, title, kBlue), 0);
    EXPECT_EQ(CountOf(disabled, title, kBlue), 0);
    EXPECT_GT(CountOf(disabled, title, greyed), 0);
}

// One mouse sequence on a fresh switch, with the position it must end at and everything it must
// report on the way.
struct SwitchCase {
    const char* name;
    int preset;
    bool enabled;
    std::vector<MouseStep> steps;
    int selection;
    // What the owner reads at each Chosen. A release on an enabled switch reports once even if the
    // position did not change; a disabled switch leaves this empty.
    std::vector<int> chosen;
    std::vector<int> cursorTicks;  // the heights the cursor was put at (x kept)
};

TEST_F(SlideSwitchTest, MouseSequences) {
    std::vector<int> y;
    {
        // The tick heights follow from placement and font, so a throwaway switch gives the ones
        // each case's own switch will have. It is deleted before the dialog is shown and takes no
        // clicks.
        std::unique_ptr<CSlideSwitch> probe(LineSwitch());
        y = probe->TickYs();
    }
    const int off = 400;  // right of the switch, inside the dialog
    // A drag starts only after more than 75 ms and more than 3 pixels: 100 ms with 4 pixels does,
    // 75 ms with 30 pixels or 100 ms with 3 does not. In the stepping case the move to 4 below
    // tick 2 gives 3 and puts the cursor on tick 3, 3 below that does nothing, and 7 below gives
    // 4. At either end the cursor is put back on the tick though the position cannot change.
    const std::vector<SwitchCase> cases = {
        {"a click beside a tick moves the lever there",
         0,
         true,
         {Press(240, y[5] + 2), Release(240, y[5] + 2)},
         5,
         {5},
         {}},
        {"release outside without a drag keeps the position",
         2,
         true,
         {Press(240, y[6]), Release(off, y[6])},
         2,
         {2},
         {}},
        {"a drag steps towards the movement; the release keeps it",
         2,
         true,
         {Press(190, y[2]), Wait(100), Move(190, y[2] + 4), Move(190, y[3] + 3),
          Move(190, y[3] + 7), Release(190, y[4] + 2)},
         4,
         {4},
         {3, 4}},
        {"a drag released outside the switch keeps its position",
         2,
         true,
         {Press(190, y[2]), Wait(100), Move(190, y[2] + 10), Release(off, y[6])},
         3,
         {3},
         {3}},
        {"no drag within 75 ms: the release picks the nearest tick",
         2,
         true,
         {Press(190, y[2]), Wait(75), Move(190, y[2] + 30), Release(190, y[5] + 1)},
         5,
         {5},
         {}},
        {"no drag within 3 pixels",
         2,
         true,
         {Press(190, y[2]), Wait(100), Move(193, y[2] + 3), Release(193, y[2] + 3)},
         2,
         {2},
         {}},
        {"at the last position a drag further down does not step",
         7,
         true,
         {Press(190, y[7]), Wait(100), Move(190, y[7] + 6), Release(190, y[7] + 6)},
         7,
         {7},
         {7}},
        {"at the first position a drag further up stays",
         0,
         true,
         {Press(190, y[0]), Wait(100), Move(190, y[0] - 6), Release(190, y[0] - 6)},
         0,
         {0},
         {0}},
        {"disabled: nothing", 3, false, {Press(240, y[5]), Release(240, y[5])}, 3, {}, {}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRecords();
        // Owned by the loop, so the switch is gone before the next case puts another at the same
        // place on the shared dialog.
        std::unique_ptr<CSlideSwitch> lever(LineSwitch());
        lever->SetPosition(c.preset);
        lever->SetEnabled(c.enabled);
        ShowWith(lever.get());
        Play(c.steps);
        EXPECT_EQ(lever->GetSelection(), c.selection);
        EXPECT_FALSE(lever->Dragging());
        EXPECT_EQ(ChosenSelections(kMessage), c.chosen);
        std::vector<QPoint> expectedMoves;
        for (int i : c.cursorTicks) expectedMoves.emplace_back(190, y[i]);
        EXPECT_EQ(cursorMoves, expectedMoves);
        ExpectOnePressHandled(c.enabled);
    }
}

TEST_F(SlideSwitchTest, DragDrawsTheLeverFlat) {
    CSlideSwitch* lever = LineSwitch();
    lever->SetPosition(2);
    ShowWith(lever);
    const std::vector<int> y = lever->TickYs();
    const QColor light = ToQColor(PanelColor(3));
    // The bevel's highlight runs down the lever's left side, 2 pixels in.
    const QPoint bevel(177, y[2]);
    EXPECT_EQ(At(Painted(*lever), bevel), light);
    // The first move starts the drag and steps to 3, the second rests the mouse on that tick.
    // There is no release yet, so the next image shows the lever in mid-drag.
    Play({Press(190, y[2]), Wait(100), Move(190, y[2] + 4), Move(190, y[3])});
    ASSERT_TRUE(lever->Dragging());
    EXPECT_EQ(At(Painted(*lever), QPoint(177, y[3])), kBack);
    Play({Release(190, y[3])});
    EXPECT_EQ(At(Painted(*lever), QPoint(177, y[3])), light);
}

TEST_F(SlideSwitchTest, TabAndArrowKeys) {
    CSlideSwitch* lever = LineSwitch();
    QLineEdit* field = ShowWithFocusedField(lever);
    // Sent to the field, so the focus has to reach the switch through the tab order set by
    // ShowWithFocusedField.
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(lever->hasFocus());
    QTest::keyClick(lever, Qt::Key_Up);  // at the top already: no choice
    QTest::keyClick(lever, Qt::Key_Down);
    QTest::keyClick(lever, Qt::Key_Down);
    QApplication::processEvents();
    // Three keys but two choices, since Up at position 0 changes nothing.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen.back().selection, 2);
    lever->SetPosition(7);
    QTest::keyClick(lever, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(lever->GetSelection(), 7);
    // Still two: neither SetPosition nor Down at the last position reports a choice.
    EXPECT_EQ(chosen.size(), 2u);
}

}  // namespace
