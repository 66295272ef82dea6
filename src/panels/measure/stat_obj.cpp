/*
 * Connects the status panel to its dialog: Show creates and places a new one, and Synchronize has
 * the current one read the instrument again.
 */
#include "panels/measure/stat_obj.h"

#include "panels/measure/stat_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kStatusPanelName = 6;
}

CStatObj::CStatObj() : CPanel(LoadString(kStatusPanelName)) {}

CStatObj::~CStatObj() = default;

void CStatObj::Synchronize() {
    // With no status dialog shown the cast gives null and nothing is read.
    if (auto* dlg = qobject_cast<CStatDlg*>(dialog.data())) dlg->ReadStatus();
}

void CStatObj::Show() {
    auto* dlg = new CStatDlg(this);
    ShowDialog(dlg);
    dlg->OnInitDialog();
}
