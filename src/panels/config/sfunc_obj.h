// The sense function panel object: what the selected channels measure
// (resistance, strain, temperature, voltage, or conductance, frequency or
// totalize) and with which range, bridge, sensor and excitation.
#pragma once

#include "panels/config/config_panel_obj.h"
#include "panels/config/radio_group.h"

// What the operator last chose, so the dialog is rebuilt as it was left. A
// radio choice is its button's index, a list choice its position (kNoChoice:
// none).
struct SfuncValues {
    int excite = kNoChoice;    // Min, Max
    int resRange = kNoChoice;  // range positions: .0625 .25 1 4 16 AUTO
    int strRange = kNoChoice;
    int tempRange = kNoChoice;
    int voltRange = kNoChoice;
    int bridge = kNoChoice;    // FBEN .. USER
    int tempType = kNoChoice;  // RTD, THER, TC
    int subType = kNoChoice;   // 85 .. T
    int function = kNoChoice;  // COND, FREQ, TOT
};

class CSfuncObj : public CConfigPanelObj {
    Q_OBJECT

public:
    CSfuncObj();
    ~CSfuncObj() override;

    SfuncValues values;

protected:
    CConfigPanelDlg* MakeDialog() override;
};
