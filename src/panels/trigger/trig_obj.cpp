#include "panels/trigger/trig_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 14;
}  // namespace

CTrigObj::CTrigObj() : CPanel(LoadString(kTitleString)) {}

CTrigObj::~CTrigObj() = default;

void CTrigObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 361, 217);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
