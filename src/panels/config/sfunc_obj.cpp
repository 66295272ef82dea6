#include "panels/config/sfunc_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 122;
}  // namespace

CSfuncObj::CSfuncObj() : CPanel(LoadString(kTitleString)) {}

CSfuncObj::~CSfuncObj() = default;

void CSfuncObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 360, 217);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
