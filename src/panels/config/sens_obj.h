// The sense configuration panel object: the temperature reference, the
// strain parameters, the totalizer reset mode and the frequency aperture.
#pragma once

#include <string>

#include "panels/config/config_panel_obj.h"
#include "panels/config/radio_group.h"

// What the operator last set, so the dialog is rebuilt as it was left. A
// radio choice is its button's index, a list choice its position (kNoChoice:
// none); texts are kept as typed when they were entered.
struct SensValues {
    int totMode = kNoChoice;  // INIT, TRIG
    int refType = kNoChoice;  // THER, RTD
    int subType = kNoChoice;  // 5000, 85, 92, 1
    int range = kNoChoice;    // .0625, .25, 1, 4, 16, AUTO
    std::string refTemp;
    std::string aperture;
    std::string gageFactor;
    std::string excitation;
    std::string poisson;
    std::string unstrained;
    std::string refChannel;
};

class CSensObj : public CConfigPanelObj {
    Q_OBJECT

public:
    CSensObj();
    ~CSensObj() override;

    SensValues values;

protected:
    CConfigPanelDlg* MakeDialog() override;
};
