#include "panels/config/sens_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 121;
}  // namespace

CSensObj::CSensObj() : CPanel(LoadString(kTitleString)) {}

CSensObj::~CSensObj() = default;

void CSensObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 360, 217);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
