#include "panels/algorithm/alg_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 125;
}  // namespace

CAlgObj::CAlgObj() : CPanel(LoadString(kTitleString)) {}

CAlgObj::~CAlgObj() = default;

void CAlgObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 369, 217);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
