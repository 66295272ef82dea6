// The SCP map panel object: which plug-on sits at each position.
#pragma once

#include "app/panel.h"

class CConfObj : public CPanel {
    Q_OBJECT

public:
    CConfObj();
    ~CConfObj() override;

    void Show() override;
};
