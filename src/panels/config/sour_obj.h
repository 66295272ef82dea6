// The source, calibration and miscellaneous panel object: the output source
// functions, the input debounce time and threshold read-back, the sample
// timer, and the tare and self-calibration with their worker.
#pragma once

#include <string>

#include "panels/config/cal_job.h"
#include "panels/config/config_panel_obj.h"
#include "panels/config/radio_group.h"

// What the operator last set, so the dialog is rebuilt as it was left. A
// radio choice is its button's index, the debounce time its list position
// (kNoChoice: none); texts are kept as typed when they were entered.
struct SourValues {
    int fm = kNoChoice;        // ON, OFF
    int function = kNoChoice;  // Condition, Pulse, Square
    int pulm = kNoChoice;      // ON, OFF
    std::string pulsePeriod;
    std::string pulseWidth;
    std::string sampleTimer;
    int debounce = kNoChoice;  // 0..15
};

class CSourObj : public CConfigPanelObj {
    Q_OBJECT

public:
    CSourObj();
    ~CSourObj() override;

    SourValues values;
    // The calibration worker; it outlives any one showing of the dialog.
    CCalRunner calibration;

protected:
    CConfigPanelDlg* MakeDialog() override;
};
