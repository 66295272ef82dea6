// The rotary selector painted into images and checked at the pixels its
// geometry predicts, and driven through its dialog's window by mouse and
// keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <cmath>

#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "panels/trigger/rotary_selector.h"
#include "resources/string_table.h"
#include "selector_fixture.h"

namespace {

constexpr int kMessage = 0x464;
const QColor kFace = Rgb(192, 192, 192), kDisc = Rgb(128, 128, 128), kLight = Rgb(255, 255, 255),
             kDark = Rgb(64, 64, 64), kPointer = Rgb(0, 255, 255), kYellow = Rgb(255, 255, 0);

class RotarySelectorTest : public SelectorFixture {
protected:
    // The trigger source knob as the trigger panel places it.
    CRotarySelector* TriggerKnob() {
        return new CRotarySelector(LoadString(15), LoadString(16), &dialog,
                                   DluRect(4, 20, 105, 112), 3.5, kPaletteBlue, kMessage);
    }
    CRotarySelector* ArmKnob() {
        return new CRotarySelector(LoadString(19), LoadString(20), &dialog,
                                   DluRect(183, 20, 105, 112), 3.5, kPaletteBlue, kMessage + 2);
    }
};

TEST_F(RotarySelectorTest, TriggerKnobGeometryTruncatesTowardZero) {
    CRotarySelector* knob = TriggerKnob();
    // Rectangle (6, 32)-(163, 214); inner (50, 84)-(118, 162); square side 68
    // moved down by (78 - 68) / 2; disc 3 pixels in.
    const CRotarySelector::Geometry g = knob->Layout();
    EXPECT_EQ(g.square, QRect(50, 89, 68, 68));
    EXPECT_EQ(g.disc, QRect(53, 92, 62, 62));
    EXPECT_EQ(QPoint(g.cx, g.cy), QPoint(84, 123));
    EXPECT_DOUBLE_EQ(g.rOut, 36);
    EXPECT_DOUBLE_EQ(g.rIn, 31);
    // Ticks at 1.03 r_out: TTLT lower left, HOLD at the top, Timer upper
    // right, BUS lower right.
    const std::vector<QPoint> ticks = {{58, 149}, {47, 123},  {58, 97},  {84, 86},
                                       {110, 97}, {121, 123}, {110, 149}};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(knob->TickPoint(i), ticks[i]) << i;
    // Labels: right-aligned to the anchor left of the vertical, from the
    // anchor right of it, HOLD's anchor closer (0.1 r_out).
    const QFontMetrics metrics(knob->font());
    const int h = metrics.height();
    struct Label {
        int i;
        int anchor;  // right edge (left side) or left edge (right side)
        int y2;
        bool leftSide;
    };
    for (const Label& l : std::vector<Label>{{0, 47, 153, true},
                                             {1, 34, 123, true},
                                             {3, 87, 80, false},
                                             {4, 121, 93, false},
                                             {5, 134, 123, false},
                                             {6, 121, 153, false}}) {
        const QRect r = knob->LabelRect(l.i);
        const int width = metrics.horizontalAdvance(QString::fromStdString(knob->Items()[l.i]));
        EXPECT_EQ(r.top(), l.y2 - h / 2) << l.i;
        EXPECT_EQ(r.height(), h) << l.i;
        if (l.leftSide)
            EXPECT_EQ(r, QRect(l.anchor - width, r.top(), width, h)) << l.i;
        else
            EXPECT_EQ(r, QRect(l.anchor, r.top(), std::min(width, 163 - l.anchor), h)) << l.i;
    }
    // The pointer of HOLD: from radius 31 to 24.8 straight up (31 times the
    // sine of 1.5707963 truncates to 30); its hit box is 0.2 r_in square from
    // the line's top-left.
    knob->PresetSelection(3);
    EXPECT_EQ(knob->PointerHitBox(), QRect(84, 93, 6, 6));
}

TEST_F(RotarySelectorTest, ArmKnobHasHoldUpperRightAndNothingAtTheTop) {
    CRotarySelector* knob = ArmKnob();
    const CRotarySelector::Geometry g = knob->Layout();
    EXPECT_EQ(g.square, QRect(319, 89, 67, 67));
    EXPECT_EQ(QPoint(g.cx, g.cy), QPoint(352, 122));
    ASSERT_EQ(knob->Count(), 6);
    EXPECT_EQ(knob->Items()[3], "HOLD");
    const QPoint hold = knob->TickPoint(3);
    EXPECT_GT(hold.x(), g.cx);
    EXPECT_LT(hold.y(), g.cy);
    for (int i = 0; i < 6; ++i) EXPECT_NE(knob->TickPoint(i).x(), g.cx) << i;
}

TEST_F(RotarySelectorTest, PaintedKnob) {
    CRotarySelector* knob = TriggerKnob();
    knob->PresetSelection(3);
    const QImage image = Painted(*knob);
    ExpectPixels(image, {
                            {{84, 123}, kDisc, "centre"},
                            {{84, 95}, kPointer, "pointer of HOLD, straight up"},
                            {{84, 83}, kLight, "HOLD's tick, white on the face"},
                            {{52, 123}, kLight, "ring at 180 degrees: light"},
                            {{61, 100}, kLight, "ring at 135 degrees: light"},
                            {{107, 146}, kDark, "ring at 315 degrees: dark"},
                            {{116, 123}, kDark, "ring at 0 degrees: dark"},
                            {{84, 155}, kDark, "ring at the bottom: dark"},
                            {{20, 200}, kFace, "face"},
                        });
    // The selected label on yellow, the others on the face colour.
    EXPECT_GT(Share(image, knob->LabelRect(3), kYellow), 0.5);
    for (int i : {0, 1, 2, 4, 5, 6}) {
        EXPECT_EQ(Share(image, knob->LabelRect(i), kYellow), 0) << i;
        EXPECT_GT(Share(image, knob->LabelRect(i), kFace), 0.5) << i;
    }
}

TEST_F(RotarySelectorTest, MarksSealTheRingAtEverySize) {
    // The surface fill must stop at the two marks: for a range of frame sizes
    // no ring pixel is light right of the line through the marks and none
    // dark left of it (a band along that line, where the marks bend, is left
    // out), and each side has its colour. The panel's knobs are 157 and 158
    // by 182 pixels.
    for (int w = 150; w <= 300; w += 3) {
        for (int h = 150; h <= 300; h += 7) {
            CRotarySelector knob(LoadString(15), LoadString(16), &dialog, QRect(3, 5, w, h), 3.5,
                                 kPaletteBlue, kMessage);
            const CRotarySelector::Geometry g = knob.Layout();
            const QImage image = Painted(knob);
            int right[2] = {0, 0}, left[2] = {0, 0};  // {dark, light} pixels
            for (int y = g.square.top(); y <= g.square.bottom(); ++y) {
                for (int x = g.square.left(); x <= g.square.right(); ++x) {
                    const int dx = x - g.cx, dy = y - g.cy;
                    const double r = std::hypot(dx, dy);
                    if (r < g.rIn || r > g.square.width() / 2.0 || std::abs(dx + dy) <= 8) continue;
                    const QColor c = At(image, {x, y});
                    int* side = dx + dy > 0 ? right : left;
                    side[0] += c == kDark;
                    side[1] += c == kLight;
                }
            }
            ASSERT_GT(right[0], 0) << w << "x" << h;
            ASSERT_EQ(right[1], 0) << w << "x" << h;
            ASSERT_EQ(left[0], 0) << w << "x" << h;
            ASSERT_GT(left[1], 0) << w << "x" << h;
        }
    }
}

TEST_F(RotarySelectorTest, DisabledKnobGreysItsTextsAndKeepsItsPointer) {
    const QColor greyed = UseOwnDisabledTextColour();
    CRotarySelector* knob = TriggerKnob();
    knob->PresetSelection(3);
    const QRect title =
        QRect(knob->Left(), knob->Top() + 3, knob->width(), QFontMetrics(knob->font()).height());
    const QImage enabled = Painted(*knob);
    knob->SetEnabled(false);
    EXPECT_FALSE(knob->IsEnabled());
    const QImage disabled = Painted(*knob);
    const QColor blue(0, 0, 255), black(0, 0, 0);
    EXPECT_GT(Share(enabled, title, blue), 0);
    EXPECT_EQ(Share(enabled, title, greyed), 0);
    EXPECT_EQ(Share(disabled, title, blue), 0);
    EXPECT_GT(Share(disabled, title, greyed), 0);
    const QRect label = knob->LabelRect(5);
    EXPECT_GT(Share(enabled, label, black), 0);
    EXPECT_EQ(Share(disabled, label, black), 0);
    EXPECT_GT(Share(disabled, label, greyed), 0);
    EXPECT_EQ(At(disabled, {84, 95}), kPointer);
}

// A mouse sequence on the trigger knob and what it leaves.
struct KnobCase {
    const char* name;
    int preset;
    bool enabled;
    std::vector<MouseStep> steps;
    int selection;                 // afterwards
    std::vector<int> chosen;       // the selection the owner reads at each Chosen
    std::vector<int> cursorTicks;  // the ticks the cursor was put on
    uint32_t slept;                // the grab pause
};

TEST_F(RotarySelectorTest, MouseSequences) {
    // From the trigger knob's geometry: Timer's label reaches nearer to EXT's
    // tick than to its own (checked below); BUS's hit box is (101, 140) 6 x 6.
    const std::vector<KnobCase> cases = {
        {"label click beats a nearer tick", 0, true, {}, 4, {4}, {}, 0},
        {"click on the face picks the nearest tick",
         0,
         true,
         {Press(120, 170), Release(120, 170)},
         6,
         {6},
         {},
         0},
        {"release far away picks the tick nearest to it",
         3,
         true,
         {Press(20, 60), Release(400, 300)},
         6,
         {6},
         {},
         0},
        {"clockwise past the last position wraps to 0",
         6,
         true,
         {Press(103, 142), Move(84, 143), Release(58, 149)},
         0,
         {0},
         {0},
         150},
        {"counter-clockwise past 0 wraps to the last",
         0,
         true,
         {Press(65, 140), Move(80, 145), Release(110, 149)},
         6,
         {6},
         {6},
         150},
        {"across 0 degrees clockwise",
         5,
         true,
         {Press(110, 125), Move(103, 128), Release(110, 149)},
         6,
         {6},
         {6},
         150},
        {"a move within 0.3 radians of the pointer stays",
         3,
         true,
         {Press(86, 94), Move(88, 100), Release(84, 86)},
         3,
         {3},
         {},
         150},
        {"a drag steps once per move",
         3,
         true,
         {Press(86, 94), Move(120, 110), Move(120, 110), Release(121, 123)},
         5,
         {5},
         {4, 5},
         150},
        {"a press outside the hit box does not drag",
         3,
         true,
         {Press(100, 100), Move(120, 130), Release(84, 86)},
         3,
         {3},
         {},
         0},
        {"disabled: nothing",
         3,
         false,
         {Press(86, 94), Move(120, 140), Release(121, 123)},
         3,
         {},
         {},
         0},
    };
    for (const KnobCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRecords();
        auto* knob = TriggerKnob();
        knob->PresetSelection(c.preset);
        knob->SetEnabled(c.enabled);
        ShowWith(knob);
        std::vector<MouseStep> steps = c.steps;
        if (steps.empty()) {
            // The corner of Timer's label nearest to EXT's tick.
            const QRect label = knob->LabelRect(4);
            const QPoint corner = label.bottomRight();
            auto distance = [&](int i) {
                return std::hypot(knob->TickPoint(i).x() - corner.x(),
                                  knob->TickPoint(i).y() - corner.y());
            };
            ASSERT_LT(distance(5), distance(4));
            steps = {Press(corner.x(), corner.y()), Release(corner.x(), corner.y())};
        }
        Play(steps);
        EXPECT_EQ(knob->GetSelection(), c.selection);
        EXPECT_EQ(knob->HighlightedLabel(), c.enabled ? c.selection : c.preset);
        EXPECT_FALSE(knob->Dragging());
        EXPECT_EQ(ChosenSelections(kMessage), c.chosen);
        std::vector<QPoint> ticks;
        for (int i : c.cursorTicks) ticks.push_back(knob->TickPoint(i));
        EXPECT_EQ(cursorMoves, ticks);
        EXPECT_EQ(slept, c.slept);
        ExpectOnePressHandled(c.enabled);
        delete knob;
    }
}

TEST_F(RotarySelectorTest, GrabFlashesThePointerWhiteAndTheHighlightWaitsForTheRelease) {
    CRotarySelector* knob = TriggerKnob();
    knob->PresetSelection(6);
    ShowWith(knob);
    // The pause draws the pointer white and holds the thread for 150 ms of
    // the clock; during it the test looks at the knob.
    QColor duringPause;
    SetSelectorClock({[this] { return now; },
                      [&](uint32_t ms) {
                          duringPause = At(Painted(*knob), {103, 142});
                          now += ms;
                      }});
    Play({Press(103, 142)});
    EXPECT_EQ(duringPause, kLight);
    EXPECT_TRUE(knob->Dragging());
    EXPECT_EQ(At(Painted(*knob), {103, 142}), kPointer);
    // While dragging the yellow stays on the label last chosen.
    Play({Move(84, 143)});
    EXPECT_EQ(knob->GetSelection(), 0);
    QImage image = Painted(*knob);
    EXPECT_GT(Share(image, knob->LabelRect(6), kYellow), 0.5);
    EXPECT_EQ(Share(image, knob->LabelRect(0), kYellow), 0);
    Play({Release(58, 149)});
    image = Painted(*knob);
    EXPECT_EQ(Share(image, knob->LabelRect(6), kYellow), 0);
    EXPECT_GT(Share(image, knob->LabelRect(0), kYellow), 0.5);
}

TEST_F(RotarySelectorTest, SelectionCallsAndItemCounts) {
    CRotarySelector* knob = TriggerKnob();
    ShowWith(knob);
    knob->SetSelection(5);
    EXPECT_EQ(knob->GetSelection(), 5);
    EXPECT_EQ(knob->HighlightedLabel(), 5);
    for (int bad : {-1, 7}) {
        knob->SetSelection(bad);
        knob->PresetSelection(bad);
        EXPECT_EQ(knob->GetSelection(), 5) << bad;
    }
    QApplication::processEvents();
    EXPECT_TRUE(chosen.empty()) << "only the operator's choices are signalled";
    // Items are '#'-terminated: text after the last '#' is no item; outside 3
    // to 8 items there is no angle table, and the mouse does nothing.
    struct Count {
        const char* items;
        int n;
        bool table;
    };
    for (const Count& c : std::vector<Count>{{"A#B#", 2, false},
                                             {"A#B#C#tail", 3, true},
                                             {"1#2#3#4#5#6#7#8#", 8, true},
                                             {"1#2#3#4#5#6#7#8#9#", 9, false}}) {
        CRotarySelector other(c.items, "", &dialog, QRect(0, 0, 150, 150), 3.5, 0, 1);
        EXPECT_EQ(other.Count(), c.n) << c.items;
        EXPECT_EQ(other.Angles().empty(), !c.table) << c.items;
        int signalled = 0;
        QObject::connect(&other, &CDrawnSelector::Chosen, [&signalled] { ++signalled; });
        other.MouseDown(20, 140);
        other.MouseUp(20, 140);
        EXPECT_EQ(signalled, 0) << "signalled inside the release handler";
        QApplication::processEvents();
        EXPECT_EQ(signalled, c.table ? 1 : 0) << c.items;
        EXPECT_EQ(other.GetSelection(), 0) << "the lower-left position is 0";
    }
    // The items text is read through a 256-byte buffer.
    const std::string longItems = std::string(250, 'x') + "#abcdefgh#";
    EXPECT_EQ(CRotarySelector(longItems, "", &dialog, QRect(0, 0, 9, 9), 3.5, 0, 1).Count(), 1);
}

TEST_F(RotarySelectorTest, TabAndArrowKeys) {
    CRotarySelector* knob = TriggerKnob();
    QLineEdit* field = ShowWithFocusedField(knob);
    // A click on the knob leaves the focus in the field (the dialog reloads
    // a focused field on a press) ...
    Play({Press(20, 60), Release(20, 60)});
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(pressedSignals, 1);
    // ... Tab reaches it, and the arrows turn it, wrapping, each a choice.
    chosen.clear();
    knob->SetSelection(5);
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(knob->hasFocus());
    QTest::keyClick(knob, Qt::Key_Right);
    QTest::keyClick(knob, Qt::Key_Down);
    EXPECT_TRUE(chosen.empty());
    QApplication::processEvents();
    EXPECT_EQ(ChosenSelections(kMessage), (std::vector<int>{0, 0}))
        << "read after the keys: 5, 6, then around to 0";
    QTest::keyClick(knob, Qt::Key_Left);
    QTest::keyClick(knob, Qt::Key_Up);
    EXPECT_EQ(knob->GetSelection(), 5);
}

}  // namespace
