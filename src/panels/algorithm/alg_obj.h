// The algorithm panel object.
#pragma once

#include "app/panel.h"

class CAlgObj : public CPanel {
    Q_OBJECT

public:
    CAlgObj();
    ~CAlgObj() override;

    void Show() override;
};
