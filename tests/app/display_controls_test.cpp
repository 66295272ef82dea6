// The drawn controls painted into images, checked at the pixels their
// geometry predicts; the colour table and dialog-unit geometry.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

#include "common/bitmap_pane.h"
#include "common/dialog_units.h"
#include "common/lamp_button.h"
#include "common/panel_color.h"
#include "common/readout.h"
#include "resources/title_pictures.h"

namespace {

const QRgb kRed = PanelRgb(255, 0, 0), kGreen = PanelRgb(0, 255, 0), kBlue = PanelRgb(0, 0, 255);
// Magenta is a colour none of the tested controls is given, so a pixel still showing it was not
// painted.
const QColor kUntouched(255, 0, 255);

// RGB32 has no transparency, so painted pixels read back as opaque colours and can be compared
// exactly.
QImage Canvas(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kUntouched);
    return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Fixed entries are compared with literal colours. Indexes outside the table, -1, 9 and 100 here,
// give white instead of failing.
TEST(PanelColorTest, TableAndLayout) {
    const std::vector<std::pair<int, QColor>> fixed = {
        {0, Qt::white},
        {1, Qt::black},
        {4, QColor(64, 64, 64)},
        {5, QColor(128, 128, 128)},
        {6, QColor(192, 192, 192)},
        {8, QColor(0, 128, 128)},
        {9, Qt::white},
        {-1, Qt::white},
        {100, Qt::white},
    };
    for (const auto& [index, colour] : fixed)
        EXPECT_EQ(ToQColor(PanelColor(index)), colour) << index;
    // The lowest byte is red, then green, then blue: 00, 80, 80 makes the teal expected above. The
    // top byte of 2 is no part of the colour, and ToQColor leaves it out.
    EXPECT_EQ(PanelColor(8), 0x02808000u);
    EXPECT_EQ(ToQColor(kPaletteBlue), QColor(0, 0, 255));
    // Entries 2, 3 and 7 follow the application's palette, so they are compared with its current
    // values and the test holds under any style. Using rgb() compares 8 bits per channel, whatever
    // finer precision a palette colour carries.
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(ToQColor(PanelColor(2)).rgb(), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(ToQColor(PanelColor(3)).rgb(), palette.color(QPalette::Light).rgb());
    EXPECT_EQ(ToQColor(PanelColor(7)).rgb(), palette.color(QPalette::Button).rgb());
}

// Both corners are scaled, by 1.5 across and 1.625 down, and cut to whole pixels; the size is
// their difference. For 3,3,3,3 the left edge is 4.5, cut to 4, and the right edge is 9, so the
// width is 5. Scaling the width by itself would give 4.
TEST(DialogUnitsTest, CornersConvertAndTruncate) {
    const std::vector<std::pair<QRect, QRect>> cases = {
        {QRect(4, 4, 252, 46), QRect(6, 6, 378, 75)},
        {QRect(0, 0, 260, 226), QRect(0, 0, 390, 367)},
        {QRect(1, 1, 1, 1), QRect(1, 1, 2, 2)},
        {QRect(3, 3, 3, 3), QRect(4, 4, 5, 5)},
    };
    for (const auto& [dlu, pixels] : cases)
        EXPECT_EQ(DluRect(dlu.x(), dlu.y(), dlu.width(), dlu.height()), pixels) << dlu.x();
}

// Each axis is handled alone: area start plus half the spare room, rounded down. A width of 11 in
// 56 from 2 gives 2 + 45 / 2 = 24. Text that fills or exceeds the area starts at 0, not at the
// area's own edge.
TEST(ReadoutTest, CentringRule) {
    struct Case {
        QRect area;
        int cx, cy;
        QPoint origin;
    };
    const std::vector<Case> cases = {
        {QRect(2, 2, 56, 16), 10, 8, QPoint(25, 6)},   {QRect(2, 2, 56, 16), 11, 9, QPoint(24, 5)},
        {QRect(2, 2, 16, 6), 100, 8, QPoint(0, 0)},  // too wide and too high: from 0
        {QRect(2, 2, 16, 6), 16, 6, QPoint(0, 0)},   // exactly as wide: from 0 too
        {QRect(10, 20, 30, 30), 4, 40, QPoint(23, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(CentredTextOrigin(c.area, c.cx, c.cy), c.origin);
}

// The box is painted into an image of its own size, so image and widget coordinates agree and no
// window has to be shown.
TEST(ReadoutTest, FramedBoxDrawsItsBevelTwoPixelsInside) {
    CReadout box(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 1);
    box.resize(20, 10);
    QImage image = Canvas(20, 10);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        box.PaintFull(painter);
    }
    struct Pixel {
        int x, y;
        QColor colour;
    };
    const QColor red = ToQColor(kRed), green = ToQColor(kGreen), blue = ToQColor(kBlue);
    // Across the middle, column 0 stays untouched, 1 and 2 are red, 3 to 16 face, 17 and 18 blue,
    // and 19 untouched. The rows follow the same pattern, with the face from 3 to 6.
    const std::vector<Pixel> expected = {
        {0, 5, kUntouched},  {1, 5, red},    {2, 5, red},   {3, 5, green},
        {16, 5, green},      {17, 5, blue},  {18, 5, blue}, {19, 5, kUntouched},
        {10, 0, kUntouched}, {10, 1, red},   {10, 2, red},  {10, 3, green},
        {10, 6, green},      {10, 7, blue},  {10, 8, blue}, {10, 9, kUntouched},
        {3, 3, green},       {16, 6, green},
    };
    for (const Pixel& p : expected) EXPECT_EQ(At(image, p.x, p.y), p.colour) << p.x << "," << p.y;
}

// With frame 0 and no text nothing at all is painted, not even the face colour, so every pixel
// must keep the canvas colour.
TEST(ReadoutTest, UnframedBoxLeavesItsInsideAlone) {
    CReadout box(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 0);
    box.resize(20, 10);
    QImage image = Canvas(20, 10);
    QPainter painter(&image);
    box.PaintFull(painter);
    painter.end();
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 10; ++y) ASSERT_EQ(At(image, x, y), kUntouched) << x << "," << y;
}

// Text in black; true where a painted pixel is (mostly) text.
bool Dark(const QColor& c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }

// Twenty wide letters cannot fit in 40 pixels whatever the font, so the rule for text that is too
// wide applies and clipping has to keep it off the outer edge.
TEST(ReadoutTest, TextWiderThanTheBoxStartsAtTheLeftAndIsCut) {
    CReadout box(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 1);
    box.resize(40, 16);
    box.SetText("WWWWWWWWWWWWWWWWWWWW");
    QImage image = Canvas(40, 16);
    {
        QPainter painter(&image);
        box.PaintFull(painter);
    }
    // Starts one past the last column, so if no text is found the check on the left edge fails
    // too.
    int leftmost = 40, inside = 0;
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 16; ++y) {
            if (!Dark(At(image, x, y))) continue;
            leftmost = std::min(leftmost, x);
            // The box less 2 pixels on each side: 40 wide gives columns 2 to 37, 16 high gives
            // rows 2 to 13.
            const bool inArea = x >= 2 && x <= 37 && y >= 2 && y <= 13;
            EXPECT_TRUE(inArea) << "text outside the inner area at " << x << "," << y;
            inside += inArea;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_LE(leftmost, 4) << "drawn from the left, not centred";
    EXPECT_EQ(At(image, 1, 8), ToQColor(kRed));
    EXPECT_EQ(At(image, 38, 8), ToQColor(kBlue));
}

TEST(ReadoutTest, SetTextPathRepaintsOnlyTheInside) {
    CReadout box(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 1);
    box.resize(30, 14);
    box.SetText("88");
    QImage image = Canvas(30, 14);
    QPainter painter(&image);
    box.PaintFull(painter);
    // Text must be seen first, otherwise finding a clean inside later would not show that it was
    // cleared.
    bool textDrawn = false;
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 14; ++y) textDrawn |= Dark(At(image, x, y));
    EXPECT_TRUE(textDrawn);
    // An empty text clears the client rectangle less 4 and draws nothing;
    // the frame stays as the full paint left it.
    box.SetText("");
    box.PaintText(painter);
    painter.end();
    // A margin of 4 on a 30 by 14 box leaves columns 4 to 25 and rows 4 to 9.
    for (int x = 4; x < 26; ++x)
        for (int y = 4; y < 10; ++y) ASSERT_EQ(At(image, x, y), ToQColor(kGreen)) << x << "," << y;
    EXPECT_EQ(At(image, 1, 7), ToQColor(kRed));
    EXPECT_EQ(At(image, 27, 7), ToQColor(kBlue));
}

// The system font is the default. An owner's font replaces it, and SetSystemFont wins again
// although the owner is still there.
TEST(ReadoutTest, FontOwnerOrSystemFont) {
    QWidget dialog;
    QFont owned = DialogFont();
    dialog.setFont(owned);
    CReadout box(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 1);
    EXPECT_EQ(box.FontInUse(), SystemFont());
    box.SetFontOwner(&dialog);
    EXPECT_EQ(box.FontInUse(), owned);
    box.SetSystemFont();
    EXPECT_EQ(box.FontInUse(), SystemFont());
}

// The control takes over the placeholder's parent, position, object name and visibility, and the
// placeholder is destroyed at once.
TEST(ReadoutTest, SubclassTakesThePlaceholdersPlace) {
    QWidget dialog;
    // A QPointer turns null when its widget is destroyed, which is how the checks below see that
    // the placeholder is gone.
    QPointer<QWidget> placeholder = new QWidget(&dialog);
    placeholder->setObjectName("1309");
    placeholder->setGeometry(5, 6, 70, 12);
    QPointer<QWidget> hidden = new QWidget(&dialog);
    hidden->setObjectName("1310");
    hidden->hide();
    // Not deleted here: after Subclass the dialog is its parent and destroys it.
    auto* title = new CReadout(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 0);
    title->Subclass(placeholder);
    auto* other = new CReadout(kGreen, PanelRgb(0, 0, 0), kRed, kBlue, 0);
    // The number is matched against the object names of the dialog's children. An id without a
    // match, such as 4242, returns false.
    EXPECT_TRUE(other->Subclass(1310, &dialog));
    EXPECT_FALSE(CReadout(0, 0, 0, 0, 0).Subclass(4242, &dialog));
    EXPECT_FALSE(placeholder);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(title->parentWidget(), &dialog);
    EXPECT_EQ(title->geometry(), QRect(5, 6, 70, 12));
    EXPECT_EQ(dialog.findChild<QWidget*>("1309"), title);
    // Showing the dialog shows the children that were not explicitly hidden, so the one that
    // replaced the hidden placeholder must stay invisible.
    dialog.show();
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(other->isVisible());
}

// The lamp's diameter is the shorter side of the rectangle, and the corners outside the circle get
// the background colour.
TEST(LampButtonTest, LampOf40By24) {
    CLampButton lamp(kRed, 0xC0C0C0);
    QImage image = Canvas(40, 24);
    {
        QPainter painter(&image);
        lamp.Draw(painter, QRect(0, 0, 40, 24));
    }
    const QColor grey(192, 192, 192), red = ToQColor(kRed);
    const QColor face = ToQColor(PanelColor(7)), light = ToQColor(PanelColor(3)),
                 shadow = ToQColor(PanelColor(2));
    // Diameter 24 centred horizontally: the square runs from x 8 to 31.
    EXPECT_EQ(At(image, 0, 12), grey);
    EXPECT_EQ(At(image, 7, 12), grey);
    EXPECT_EQ(At(image, 32, 12), grey);
    EXPECT_EQ(At(image, 8, 12), light);    // left: the lit half of the rim
    EXPECT_EQ(At(image, 20, 0), light);    // top
    EXPECT_EQ(At(image, 31, 12), shadow);  // right: the shadowed half
    EXPECT_EQ(At(image, 20, 23), shadow);  // bottom
    // The lamp disc, diameter 24 - 2 x 4 = 16, from x 12 to 27.
    EXPECT_EQ(At(image, 20, 12), red);
    EXPECT_EQ(At(image, 13, 12), red);
    EXPECT_EQ(At(image, 26, 12), red);
    EXPECT_EQ(At(image, 12, 12), face);  // its outline
    EXPECT_EQ(At(image, 27, 12), face);
    EXPECT_EQ(At(image, 10, 12), face);  // the circle between rim and disc
    // Down the middle column the disc begins at row 4 with its outline, so row 3 is still face and
    // row 5 already lamp colour.
    EXPECT_EQ(At(image, 20, 3), face);
    EXPECT_EQ(At(image, 20, 5), red);
}

// Here the width of 20 sets the diameter, and the spare height is split: (40 - 20) / 2 = 10, so
// the circle covers rows 10 to 29 and row 9 is background.
TEST(LampButtonTest, TallRectangleCentresVertically) {
    CLampButton lamp(kRed, 0xC0C0C0);
    QImage image = Canvas(20, 40);
    {
        QPainter painter(&image);
        lamp.Draw(painter, QRect(0, 0, 20, 40));
    }
    EXPECT_EQ(At(image, 10, 9), QColor(192, 192, 192));
    EXPECT_EQ(At(image, 10, 10), ToQColor(PanelColor(3)));
    EXPECT_EQ(At(image, 10, 29), ToQColor(PanelColor(2)));
    EXPECT_EQ(At(image, 10, 20), ToQColor(kRed));
}

// The pane keeps the placeholder's 10 by 10 until it is first painted, then takes the picture's
// size without moving its corner.
TEST(BitmapPaneTest, TakesThePicturesSizeAtTheFirstPaint) {
    for (int id : {kBitmapProductMark, kBitmapEmblem}) {
        QWidget dialog;
        auto* pane = new CBitmapPane(id);
        auto* placeholder = new QWidget(&dialog);
        placeholder->setGeometry(7, 9, 10, 10);
        pane->Subclass(placeholder);
        const QPixmap picture = LoadPanelBitmap(id);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(pane->size(), QSize(10, 10));
        // grab() paints the widget without showing it, which triggers the resize. The pixels are
        // compared on a second grab, when the pane already has its full size.
        const QImage first = pane->grab().toImage();
        // The flag is cleared by that first paint, so the size is adopted once.
        EXPECT_EQ(pane->sizeToBitmap, 0);
        EXPECT_EQ(pane->geometry(), QRect(QPoint(7, 9), picture.size()));
        const QImage shown = pane->grab().toImage();
        // Both sides are brought to one format, so only the colours count in the comparison.
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                  picture.toImage().convertToFormat(QImage::Format_RGB32));
        (void)first;
    }
    EXPECT_TRUE(LoadPanelBitmap(999).isNull());
}

}  // namespace
