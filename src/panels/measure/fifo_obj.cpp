#include "panels/measure/fifo_obj.h"

#include "app/title_only_dlg.h"
#include "resources/string_table.h"

namespace {
constexpr int kTitleString = 70;
}  // namespace

CFifoObj::CFifoObj() : CPanel(LoadString(kTitleString)) {}

CFifoObj::~CFifoObj() = default;

void CFifoObj::Show() {
    auto* dlg = new CTitleOnlyDlg(name, 260, 160);
    // This panel leaves the main window's size as it is.
    ShowDialog(dlg);
}

void CFifoObj::ReleaseReadings() {
    fifoReadings.clear();
    fifoReadings.shrink_to_fit();
    haveReadings = 0;
    readCount = 0;
}
