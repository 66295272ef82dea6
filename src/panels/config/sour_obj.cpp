#include "panels/config/sour_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 124;
}  // namespace

CSourObj::CSourObj() : CPanel(LoadString(kTitleString)) {}

CSourObj::~CSourObj() = default;

void CSourObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 360, 217);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
