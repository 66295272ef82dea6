// The sense configuration panel object.
#pragma once

#include "app/panel.h"

class CSensObj : public CPanel {
    Q_OBJECT

public:
    CSensObj();
    ~CSensObj() override;

    void Show() override;
};
