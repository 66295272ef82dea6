#include "panels/config/config_panel_obj.h"

#include "panels/config/config_panel_dlg.h"

CConfigPanelObj::~CConfigPanelObj() {
    // The dialog saves into this object as it goes; close it while the
    // object is still whole.
    Close();
}

void CConfigPanelObj::Show() {
    CConfigPanelDlg* dlg = MakeDialog();
    ShowDialog(dlg);
    dlg->OnInitDialog();
}

void CConfigPanelObj::Tick() {
    if (CConfigPanelDlg* dlg = Dlg()) dlg->UpdateStep();
}

CConfigPanelDlg* CConfigPanelObj::Dlg() const {
    return qobject_cast<CConfigPanelDlg*>(dialog.data());
}
