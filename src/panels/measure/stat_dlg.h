// The status panel's child dialog (dialog 106).
#pragma once

#include <cstdint>

#include "app/panel_dlg.h"

class CReadout;
class CStatObj;

class CStatDlg : public CPanelDlg {
    Q_OBJECT

public:
    static constexpr int kBitCount = 6;

    explicit CStatDlg(CStatObj* panel, QWidget* parent = nullptr);

    // Runs once the dialog is placed in the main window.
    void OnInitDialog();

    void ReadStatus();
    void ReadErrorQueue();
    void ReadStatusButton();
    void ClearStatusButton();
    void WaitOpc();

private:
    void BuildControls();
    void ShowStatusByte(int32_t value);

    CStatObj* panel_;
    CReadout* errorNumber_ = nullptr;
    CReadout* errorMessage_ = nullptr;
    CReadout* statusByte_ = nullptr;
    CReadout* bits_[kBitCount] = {};
};
