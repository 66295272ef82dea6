#include "panels/algorithm/alg_obj.h"

#include "panels/algorithm/alg_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 125;
}  // namespace

CAlgObj::CAlgObj() : CPanel(LoadString(kTitleString)) {}

// The dialog keeps its text here as it goes, so it goes while the text still exists.
CAlgObj::~CAlgObj() { Close(); }

void CAlgObj::Show() {
    auto* dlg = new CAlgDlg(this);
    ShowDialog(dlg);
    dlg->OnInitDialog();
}

CAlgDlg* CAlgObj::Dlg() const { return qobject_cast<CAlgDlg*>(dialog.data()); }
