/*
 * Builds the parts common to panel dialogs from sizes and positions in dialog units, which DluRect
 * turns into pixels. Title and value boxes are set up as CReadout objects first, then PlaceReadout
 * gives them a child widget to work on. Calls meant for the main window go through the application
 * object and do nothing while no window exists.
 */
#include "app/panel_dlg.h"

#include <QLabel>
#include <QPainter>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "common/panel_color.h"
#include "common/readout.h"

CPanelDlg::CPanelDlg(const char* objectName, int width, int height, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, width, height).size());
}

CInstrObj* CPanelDlg::Instrument() { return CSfpApp::Instance()->instrument.get(); }

QLabel* CPanelDlg::Label(const char* text, int x, int y, int width, int height, int id) {
    return AddLabel(this, text, DluRect(x, y, width, height), id);
}

CReadout* CPanelDlg::PlaceReadout(CReadout* box, int id, int x, int y, int width, int height) {
    // The new widget is a child of this dialog, so Qt destroys it with the dialog.
    box->Subclass(Place(new QWidget(this), id, x, y, width, height));
    return box;
}

CReadout* CPanelDlg::AddTitle(int id, int x, int y, int width, int height, const std::string& text,
                              QRgb textColour, TitleFont font) {
    auto* title = new CReadout(PanelColor(8), textColour, PanelColor(2), PanelColor(3), 1);
    title->SwapEdges();
    // With TitleFont::System no font owner is set, so the title does not follow the dialog's font.
    if (font == TitleFont::Dialog) title->SetFontOwner(this);
    PlaceReadout(title, id, x, y, width, height);
    title->SetText(text);
    return title;
}

CReadout* CPanelDlg::AddValueBox(int id, int x, int y, int width, int height) {
    auto* box = new CReadout(PanelColor(0), PanelColor(1), PanelColor(2), PanelColor(3), 1);
    box->SetFontOwner(this);
    return PlaceReadout(box, id, x, y, width, height);
}

void CPanelDlg::FitClientTo() {
    if (CMainWnd* wnd = CSfpApp::Instance()->mainWnd) wnd->FitClientTo(size());
}

void CPanelDlg::SetSyncAvailable(bool available) {
    if (CMainWnd* wnd = CSfpApp::Instance()->mainWnd) wnd->SetSyncAvailable(available);
}

void CPanelDlg::paintEvent(QPaintEvent*) {
    // Fills the whole dialog on each paint, whichever part was asked for.
    QPainter(this).fillRect(rect(), ToQColor(PanelColor(6)));
}
