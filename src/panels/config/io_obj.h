// The input/output configuration panel object: input filter, gain, LOW
// terminal and polarity; output current, polarity, voltage and type; the TTL
// trigger lines' source and state.
#pragma once

#include <string>

#include "panels/config/config_panel_obj.h"
#include "panels/config/radio_group.h"

// What the operator last set, so the dialog is rebuilt as it was left. A
// radio choice is the index of its button in the dialog (kNoChoice: none).
struct IoValues {
    std::string filterFreq;       // as typed or picked
    std::string gain;             // as typed or picked
    int filterState = kNoChoice;  // ON, OFF
    int low = kNoChoice;          // FLOAT, WAGNER
    int inPolarity = kNoChoice;   // NORM, INV
    int currAmpl = kNoChoice;     // MIN, MAX
    int currState = kNoChoice;    // ON, OFF
    int outPolarity = kNoChoice;  // NORM, INV
    int outType = kNoChoice;      // PASS, ACT
    int ttlSource = kNoChoice;    // TRIG, FTR, SCP, ALG
    int ttlState = kNoChoice;     // ON, OFF
    std::string voltAmpl;         // an item of its list
    std::string line;             // "0".."7"
};

class CIoObj : public CConfigPanelObj {
    Q_OBJECT

public:
    CIoObj();
    ~CIoObj() override;

    IoValues values;

protected:
    CConfigPanelDlg* MakeDialog() override;
};
