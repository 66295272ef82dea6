/*
 * Gives the sense panel object its title from the string table and creates its dialog on request.
 */
#include "panels/config/sens_obj.h"

#include "panels/config/sens_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 121;
}  // namespace

CSensObj::CSensObj() : CConfigPanelObj(LoadString(kTitleString)) {}

CSensObj::~CSensObj() = default;

CConfigPanelDlg* CSensObj::MakeDialog() { return new CSensDlg(this); }
