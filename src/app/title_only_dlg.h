// The dialog of a panel that shows only its teal title line with the
// panel's name.
#pragma once

#include <string>

#include "app/panel_dlg.h"

class CTitleOnlyDlg : public CPanelDlg {
    Q_OBJECT

public:
    // Size in dialog units.
    CTitleOnlyDlg(const std::string& title, int width, int height, QWidget* parent = nullptr);

    CReadout* Title() const { return title_; }

private:
    CReadout* title_ = nullptr;
};
