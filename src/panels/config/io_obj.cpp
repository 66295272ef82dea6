#include "panels/config/io_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 119;
}  // namespace

CIoObj::CIoObj() : CPanel(LoadString(kTitleString)) {}

CIoObj::~CIoObj() = default;

void CIoObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 360, 217);
    ShowDialog(dlg);
    FitMainWindowTo(dlg);
}
