// The sense function configuration panel object.
#pragma once

#include "app/panel.h"

class CSfuncObj : public CPanel {
    Q_OBJECT

public:
    CSfuncObj();
    ~CSfuncObj() override;

    void Show() override;
};
