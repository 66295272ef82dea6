// A dialog of the trigger panel's size with the selectors on it, shown
// offscreen; the mouse goes through its window, so Qt routes each press,
// move and release as it would for the operator. The clock and the cursor
// are the test's: nothing sleeps, cursor moves are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "panels/trigger/drawn_selector.h"
#include "panels/trigger/selector_hooks.h"

// Counts the presses that reach the dialog itself.
class PressCountingDialog : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// One step of a mouse sequence, in the dialog's client pixels.
struct MouseStep {
    enum Kind { kPress, kMove, kRelease, kWait } kind;
    QPoint at;   // press, move, release
    int ms = 0;  // wait: the test clock moves on
};
MouseStep Press(int x, int y);
MouseStep Move(int x, int y);
MouseStep Release(int x, int y);
MouseStep Wait(int ms);

class SelectorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the dialog and follows what the selector signals.
    void ShowWith(CDrawnSelector* selector);
    // ShowWith, and an edit field before selector in the tab order holds the
    // focus.
    QLineEdit* ShowWithFocusedField(CDrawnSelector* selector);
    // Plays steps through the dialog's window; each release then lets the
    // queued Chosen be delivered.
    void Play(const std::vector<MouseStep>& steps);
    // Gives the dialog's disabled palette a text colour of its own, so the
    // pixels of greyed text are known; returns it.
    QColor UseOwnDisabledTextColour();
    // Forgets what earlier cases recorded.
    void ResetRecords();
    // The selections the owner read at each Chosen, each checked to carry
    // message.
    std::vector<int> ChosenSelections(int message) const;
    // The dialog's own press handling ran once for the one press of a case:
    // signalled by an enabled selector, delivered to the dialog past a
    // disabled one.
    void ExpectOnePressHandled(bool enabled) const;
    // The dialog painted by selector into an image of the dialog's size.
    QImage Painted(CDrawnSelector& selector) const;

    PressCountingDialog dialog;
    uint32_t now = 1000;
    uint32_t slept = 0;
    std::vector<QPoint> cursorMoves;  // in the dialog's client pixels
    struct Choice {
        int message;
        int selection;  // the selector's position when the owner reads it
    };
    std::vector<Choice> chosen;
    int pressedSignals = 0;

private:
    SelectorClock previousClock_;
    CursorMover previousMover_;
    CDrawnSelector* followed_ = nullptr;
};

// Pixel colour helpers.
QColor At(const QImage& image, const QPoint& p);
inline QColor Rgb(int r, int g, int b) { return QColor(r, g, b); }
// How many pixels of r are exactly colour.
int CountOf(const QImage& image, const QRect& r, const QColor& colour);
// The share of r's pixels in colour.
double Share(const QImage& image, const QRect& r, const QColor& colour);

// A pixel the geometry predicts.
struct Probe {
    QPoint at;
    QColor colour;
    const char* what;
};
void ExpectPixels(const QImage& image, const std::vector<Probe>& probes);
