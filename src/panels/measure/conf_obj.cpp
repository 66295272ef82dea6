/*
 * Titles the map panel; Show makes a new dialog and places it before OnInitDialog queries the
 * instrument.
 */
#include "panels/measure/conf_obj.h"

#include "panels/measure/conf_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 22;
}  // namespace

CConfObj::CConfObj() : CPanel(LoadString(kTitleString)) {}

CConfObj::~CConfObj() = default;

void CConfObj::Show() {
    auto* dlg = new CConfDlg(this);
    ShowDialog(dlg);
    dlg->OnInitDialog();
}
