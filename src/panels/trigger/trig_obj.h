// The trigger and arm panel object.
#pragma once

#include "app/panel.h"

class CTrigObj : public CPanel {
    Q_OBJECT

public:
    CTrigObj();
    ~CTrigObj() override;

    void Show() override;
};
