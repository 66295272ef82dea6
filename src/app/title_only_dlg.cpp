/*
 * Builds a panel dialog and adds one title line to it.
 */
#include "app/title_only_dlg.h"

#include "common/panel_color.h"
#include "resources/app_ids.h"

CTitleOnlyDlg::CTitleOnlyDlg(const std::string& text, int width, int height, QWidget* parent)
    : CPanelDlg("TitleOnlyDlg", width, height, parent) {
    // A width of 200 gives a title of 192, four units free at each side.
    title_ = AddTitle(TitleOnlyDlgIds::kTitle, 4, 4, width - 8, 14, text, PanelColor(1),
                      TitleFont::System);
}
