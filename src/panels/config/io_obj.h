// The input/output configuration panel object.
#pragma once

#include "app/panel.h"

class CIoObj : public CPanel {
    Q_OBJECT

public:
    CIoObj();
    ~CIoObj() override;

    void Show() override;
};
