/*
 * Builds a new dialog at each Show, handing it to ShowDialog before OnInitDialog fills it from the
 * instrument; Synchronize does nothing while there is no such dialog.
 */
#include "panels/trigger/trig_obj.h"

#include "panels/trigger/trig_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 14;
}  // namespace

CTrigObj::CTrigObj() : CPanel(LoadString(kTitleString)) {}

CTrigObj::~CTrigObj() = default;

CTrigDlg* CTrigObj::Dlg() const { return qobject_cast<CTrigDlg*>(dialog.data()); }

void CTrigObj::Show() {
    auto* dlg = new CTrigDlg(this);
    ShowDialog(dlg);
    dlg->OnInitDialog();
}

void CTrigObj::Synchronize() {
    if (CTrigDlg* dlg = Dlg()) dlg->Refresh();
}
