// The source, calibration and miscellaneous panel object.
#pragma once

#include "app/panel.h"

class CSourObj : public CPanel {
    Q_OBJECT

public:
    CSourObj();
    ~CSourObj() override;

    void Show() override;
};
