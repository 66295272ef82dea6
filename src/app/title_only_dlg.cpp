#include "app/title_only_dlg.h"

#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "common/readout.h"
#include "resources/app_ids.h"

CTitleOnlyDlg::CTitleOnlyDlg(const std::string& text, int width, int height, QWidget* parent)
    : QDialog(parent) {
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, width, height).size());
    // Teal, raised: built sunken, then the edges exchanged.
    title_ = new CReadout(PanelColor(8), PanelColor(1), PanelColor(2), PanelColor(3), 1, this);
    title_->SwapEdges();
    title_->setObjectName(QString::number(kIdcPlaceholderTitle));
    title_->setGeometry(DluRect(4, 4, width - 8, 14));
    title_->SetText(text);
}
