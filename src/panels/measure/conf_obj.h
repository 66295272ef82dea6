// The SCP map panel object: which plug-on sits at each position. It keeps
// nothing; its dialog asks the instrument afresh each time it is shown.
#pragma once

#include "app/panel.h"

class CConfObj : public CPanel {
    Q_OBJECT

public:
    CConfObj();
    ~CConfObj() override;

    void Show() override;
};
