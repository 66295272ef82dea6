// The trigger panel in the running program: shown from the Panels menu, its
// window active, the mouse played through that window at points of the
// dialog's client area, as the operator's mouse arrives. The selectors' clock
// and cursor are the test's, so nothing sleeps and no real cursor moves.
#pragma once

#include <QPoint>

#include <ostream>
#include <string>

#include "app_fixture.h"
#include "panels/trigger/rotary_selector.h"
#include "panels/trigger/selector_hooks.h"
#include "panels/trigger/slide_switch.h"
#include "panels/trigger/trig_dlg.h"

class QLineEdit;

// Positions and states of the trigger panel's four selectors, trigger knob first.
struct Selectors {
    int trigPos;
    bool lineOn;
    int linePos;
    bool armOn;
    int armPos;
    bool armLineOn;
    int armLinePos;
    bool operator==(const Selectors& o) const;
};
std::ostream& operator<<(std::ostream& out, const Selectors& s);

class TrigFixture : public AppFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the panel (its initial setup reads the instrument) and activates
    // the window, so that focus and access keys work as on a desktop.
    void OpenPanel();

    // Presses and releases the left button at a point of the dialog, then
    // lets the selectors' queued choices arrive.
    void ClickAt(const QPoint& dialogPoint);
    // A click on position i's label of a knob, or beside tick i of a switch.
    void ChooseOnKnob(CRotarySelector* knob, int i);
    void ChooseOnSwitch(CSlideSwitch* line, int i);
    // A point of the panel's own background, outside every control.
    QPoint Background() const;

    QLineEdit* Field(int id) const;
    std::string FieldText(int id) const;
    // Gives the field the focus and then forgets what was sent.
    void FocusField(int id);

    Selectors State() const;

    CTrigDlg* dlg = nullptr;
    uint32_t now = 1000;

private:
    SelectorClock previousClock_;
    CursorMover previousMover_;
};
