#include "app/panel.h"

#include "app/main_wnd.h"
#include "app/sfp_app.h"

CPanel::~CPanel() { Close(); }

void CPanel::Close() {
    if (!dialog) return;
    QDialog* dlg = dialog;
    dialog = nullptr;
    delete dlg;
}

void CPanel::ShowDialog(QDialog* dlg) {
    CSfpApp* app = CSfpApp::Instance();
    QWidget* client = app->mainWnd ? app->mainWnd->ClientArea() : nullptr;
    // A child dialog: no caption, no frame, placed at the client origin.
    dlg->setParent(client, Qt::Widget);
    dlg->move(0, 0);
    dialog = dlg;
    app->currentPanel = this;
    dlg->show();
}

