/*
 * Gives the sense function panel its title from the string table and makes its dialog when asked.
 */
#include "panels/config/sfunc_obj.h"

#include "panels/config/sfunc_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 122;
}  // namespace

CSfuncObj::CSfuncObj() : CConfigPanelObj(LoadString(kTitleString)) {}

CSfuncObj::~CSfuncObj() = default;

CConfigPanelDlg* CSfuncObj::MakeDialog() { return new CSfuncDlg(this); }
