// The status panel object: error queue, questionable bits, status byte.
#pragma once

#include "app/panel.h"

class CStatDlg;

class CStatObj : public CPanel {
    Q_OBJECT

public:
    CStatObj();
    ~CStatObj() override;

    void Synchronize() override;
    void Show() override;
};
