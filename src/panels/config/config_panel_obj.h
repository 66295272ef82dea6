// The base of the four channel configuration panel objects. It keeps the
// channel selection while the dialog is closed, builds and initialises the
// dialog on Show and runs the dialog's update step on every tick. A derived
// panel keeps the saved values of its own controls and makes its dialog.
#pragma once

#include <string>

#include "app/panel.h"
#include "common/chan_sel_state.h"

class CConfigPanelDlg;

class CConfigPanelObj : public CPanel {
    Q_OBJECT

public:
    explicit CConfigPanelObj(std::string name) : CPanel(std::move(name)) {}
    ~CConfigPanelObj() override;

    // Builds the dialog, shows it and initialises it from the saved values.
    void Show() override;
    // Collects the sub-panel's events and enables the value controls.
    void Tick() override;

    // The shown dialog, or null.
    CConfigPanelDlg* Dlg() const;

    // The selection the dialog's sub-panel is rebuilt with.
    ChanSelState chanSel;

protected:
    virtual CConfigPanelDlg* MakeDialog() = 0;
};
