// The SCP map's child dialog (dialog 111): one row per plug-on position with
// the instrument's description of what sits there.
#pragma once

#include <array>
#include <string>

#include "app/panel_dlg.h"

class CConfObj;
class QLabel;

class CConfDlg : public CPanelDlg {
    Q_OBJECT

public:
    static constexpr int kPositions = 8;

    explicit CConfDlg(CConfObj* panel, QWidget* parent = nullptr);
    ~CConfDlg() override;

    // Runs once the dialog is placed in the main window: asks the instrument
    // for the type of each position, once.
    void OnInitDialog();

    // The text of row k (position k).
    std::string RowText(int k) const { return texts_[static_cast<size_t>(k)]; }

private:
    CConfObj* panel_;
    std::array<std::string, kPositions> texts_;
    std::array<QLabel*, kPositions> rows_ = {};
};
