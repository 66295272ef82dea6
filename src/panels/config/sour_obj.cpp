#include "panels/config/sour_obj.h"

#include "panels/config/sour_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 124;
}  // namespace

CSourObj::CSourObj() : CConfigPanelObj(LoadString(kTitleString)) {}

// The dialog closes first (the base), then the calibration runner waits for
// a worker that may still be running, before the instrument goes at exit.
CSourObj::~CSourObj() { Close(); }

CConfigPanelDlg* CSourObj::MakeDialog() { return new CSourDlg(this); }
