#include "panels/measure/conf_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 22;
}  // namespace

CConfObj::CConfObj() : CPanel(LoadString(kTitleString)) {}

CConfObj::~CConfObj() = default;

void CConfObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 260, 160);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
