// The base of every panel's child dialog. It does what each panel dialog
// repeats: the dialog font, a fixed size given in dialog units, the light-grey
// background, Escape that leaves the panel shown, the teal title line, controls
// placed by id at dialog-unit rectangles, and the shell services a panel uses
// (the one instrument, the guarded call, the main window's size and its
// Synchronize command).
#pragma once

#include <QDialog>
#include <QRgb>

#include <string>
#include <utility>

#include "app/guarded_call.h"
#include "common/dialog_units.h"
#include "common/placed_control.h"

class CInstrObj;
class CReadout;
class QLabel;

class CPanelDlg : public QDialog {
    Q_OBJECT

public:
    // objectName is how tests find the dialog; the size is in dialog units.
    CPanelDlg(const char* objectName, int width, int height, QWidget* parent = nullptr);

    // The application's one instrument.
    static CInstrObj* Instrument();

    // Runs op() inside the failure guard over the one instrument (guarded_call.h):
    // on InstrFailure the status is reported and the result is false.
    template <typename Op>
    static bool GuardedCall(Op&& op) {
        return ::GuardedCall(Instrument(), std::forward<Op>(op));
    }
    template <typename Op, typename BeforeReport>
    static bool GuardedCall(Op&& op, BeforeReport&& beforeReport) {
        return ::GuardedCall(Instrument(), std::forward<Op>(op),
                             std::forward<BeforeReport>(beforeReport));
    }

protected:
    enum class TitleFont { Dialog, System };

    // Places widget, a child of this dialog, at the dialog-unit rectangle and
    // names it by its control id (-1: no id).
    template <typename T>
    T* Place(T* widget, int id, int x, int y, int width, int height) {
        return Placed(widget, id, DluRect(x, y, width, height));
    }
    // A static text at the dialog-unit rectangle.
    QLabel* Label(const char* text, int x, int y, int width, int height, int id = -1);
    // box takes the place of a control with the id at the dialog-unit rectangle.
    CReadout* PlaceReadout(CReadout* box, int id, int x, int y, int width, int height);
    // The panel's title line: teal, raised (built sunken, then its two edge
    // colours exchanged), in textColour, with text.
    CReadout* AddTitle(int id, int x, int y, int width, int height, const std::string& text,
                       QRgb textColour, TitleFont font);
    // A white sunken value box in black, written in the dialog's font.
    CReadout* AddValueBox(int id, int x, int y, int width, int height);

    // Resizes the main window, in place, so that its client area holds this
    // dialog (for the panels that ask for it).
    void FitClientTo();
    // Enables or disables the main window's Synchronize command.
    static void SetSyncAvailable(bool available);

    void paintEvent(QPaintEvent* event) override;
    void reject() override {}  // Escape and cancel leave the panel shown
};
