// The trigger and arm panel object. It keeps no settings: its dialog reads
// them from the instrument each time it is shown or synchronised.
#pragma once

#include "app/panel.h"

class CTrigDlg;

class CTrigObj : public CPanel {
    Q_OBJECT

public:
    CTrigObj();
    ~CTrigObj() override;

    void Show() override;
    void Synchronize() override;

    CTrigDlg* Dlg() const;
};
