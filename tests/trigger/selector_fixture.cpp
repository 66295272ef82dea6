/*
 * Gives tests of a single drawn selector a dialog to stand on, a scripted mouse and pixel checks.
 * SetUp swaps the selector clock and cursor mover for ones that only change the fixture's own
 * records, and TearDown puts the earlier pair back. A test builds a selector on the dialog and
 * hands it to ShowWith, which connects the signal records; Play then sends the mouse steps and the
 * test compares the records. ShowWith has to come before Play, which needs the native window of
 * the shown dialog.
 */
#include "selector_fixture.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "common/dialog_units.h"

MouseStep Press(int x, int y) { return {MouseStep::kPress, QPoint(x, y)}; }
MouseStep Move(int x, int y) { return {MouseStep::kMove, QPoint(x, y)}; }
MouseStep Release(int x, int y) { return {MouseStep::kRelease, QPoint(x, y)}; }
MouseStep Wait(int ms) { return {MouseStep::kWait, QPoint(), ms}; }

QColor At(const QImage& image, const QPoint& p) { return image.pixelColor(p); }

int CountOf(const QImage& image, const QRect& r, const QColor& colour) {
    int hits = 0;
    // QRect's right() and bottom() are the last column and row inside, so both loops include them:
    // a rectangle 3 wide from x 10 visits 10, 11 and 12.
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) hits += image.pixelColor(x, y) == colour;
    return hits;
}

double Share(const QImage& image, const QRect& r, const QColor& colour) {
    return r.isEmpty() ? 0
                       : static_cast<double>(CountOf(image, r, colour)) / (r.width() * r.height());
}

void ExpectPixels(const QImage& image, const std::vector<Probe>& probes) {
    for (const Probe& p : probes) EXPECT_EQ(At(image, p.at), p.colour) << p.what;
}

void SelectorFixture::SetUp() {
    // Exact pixels: the dialog font without smoothing (the metrics stay).
    QFont font = DialogFont();
    font.setStyleStrategy(QFont::NoAntialias);
    dialog.setFont(font);
    dialog.resize(DluToPixelsX(361), DluToPixelsY(217));
    // A sleep moves now on as well as slept, so code that waits for the clock sees the time pass.
    // The lambdas hold this, so they must not stay installed beyond the fixture.
    previousClock_ = SetSelectorClock({[this] { return now; },
                                       [this](uint32_t ms) {
                                           now += ms;
                                           slept += ms;
                                       }});
    previousMover_ = SetCursorMover(
        [this](const QPoint& global) { cursorMoves.push_back(dialog.mapFromGlobal(global)); });
}

void SelectorFixture::TearDown() {
    SetSelectorClock(previousClock_);
    SetCursorMover(previousMover_);
}

void SelectorFixture::ShowWith(CDrawnSelector* selector) {
    followed_ = selector;
    // The selection is read through followed_ when Chosen is delivered, so a record shows what an
    // owner would read at that moment.
    QObject::connect(selector, &CDrawnSelector::Chosen, &dialog, [this](int message) {
        chosen.push_back({message, followed_->GetSelection()});
    });
    QObject::connect(selector, &CDrawnSelector::Pressed, &dialog, [this] { ++pressedSignals; });
    selector->show();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

QLineEdit* SelectorFixture::ShowWithFocusedField(CDrawnSelector* selector) {
    auto* field = new QLineEdit(&dialog);
    field->setGeometry(300, 250, 60, 20);
    QWidget::setTabOrder(field, selector);
    ShowWith(selector);
    field->show();
    dialog.activateWindow();
    field->setFocus();
    return field;
}

void SelectorFixture::Play(const std::vector<MouseStep>& steps) {
    QWindow* window = dialog.windowHandle();
    ASSERT_NE(window, nullptr);
    for (const MouseStep& step : steps) {
        switch (step.kind) {
            case MouseStep::kPress:
                QTest::mousePress(window, Qt::LeftButton, {}, step.at);
                break;
            case MouseStep::kMove:
                QTest::mouseMove(window, step.at);
                break;
            case MouseStep::kRelease:
                QTest::mouseRelease(window, Qt::LeftButton, {}, step.at);
                // Chosen is queued; without this a release would leave its choice unrecorded when
                // the test looks.
                QApplication::processEvents();
                break;
            case MouseStep::kWait:
                now += static_cast<uint32_t>(step.ms);
                break;
        }
    }
}

QColor SelectorFixture::UseOwnDisabledTextColour() {
    const QColor greyed(10, 120, 30);
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
    dialog.setPalette(palette);
    return greyed;
}

// now is not reset, so the clock runs on from one case to the next.
void SelectorFixture::ResetRecords() {
    chosen.clear();
    cursorMoves.clear();
    slept = 0;
    dialog.presses = pressedSignals = 0;
}

std::vector<int> SelectorFixture::ChosenSelections(int message) const {
    std::vector<int> read;
    for (const Choice& choice : chosen) {
        EXPECT_EQ(choice.message, message);
        read.push_back(choice.selection);
    }
    return read;
}

void SelectorFixture::ExpectOnePressHandled(bool enabled) const {
    // The sum catches a press lost or handled twice; the next check tells which way it went.
    EXPECT_EQ(pressedSignals + dialog.presses, 1);
    EXPECT_EQ(dialog.presses, enabled ? 0 : 1);
}

QImage SelectorFixture::Painted(CDrawnSelector& selector) const {
    QImage image(dialog.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. Magenta makes a spot the selector left unpainted differ
    // from the panel's grey, black and blue.
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    selector.Paint(painter);
    return image;
}
