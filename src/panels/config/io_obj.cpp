/*
 * Gives the input/output panel object its title from the string table and creates its dialog.
 */
#include "panels/config/io_obj.h"

#include "panels/config/io_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 119;
}  // namespace

CIoObj::CIoObj() : CConfigPanelObj(LoadString(kTitleString)) {}

CIoObj::~CIoObj() = default;

CConfigPanelDlg* CIoObj::MakeDialog() { return new CIoDlg(this); }
