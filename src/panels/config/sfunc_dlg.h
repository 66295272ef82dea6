// The sense function panel's child dialog. A choice that needs companion
// values (a range with its excitation, bridge or sensor) is saved at once and
// sent only when its companions are chosen too.
#pragma once

#include "panels/config/config_panel_dlg.h"

class CSfuncObj;
class QComboBox;
struct SfuncValues;

class CSfuncDlg : public CConfigPanelDlg {
    Q_OBJECT

public:
    explicit CSfuncDlg(CSfuncObj* panel, QWidget* parent = nullptr);

protected:
    void RestoreValues() override;
    void SendAllValues(CInstrObj& instrument, const char* list) override;

private:
    void BuildControls();
    void ClickExcite(int index);
    void PickResRange(int position);
    void ClickBridge(int index);
    void PickStrRange(int position);
    void ClickTempType(int index);
    void PickTempRange(int position);
    void PickSubType(int position);
    void PickVoltRange(int position);
    void ClickFunction(int index);
    // The temperature command from the saved sub-type and range.
    static void SendTemperature(CInstrObj& instrument, const char* list, const SfuncValues& v);

    SfuncValues& Values();

    CRadioGroup* excite_ = nullptr;
    CRadioGroup* bridge_ = nullptr;
    CRadioGroup* tempType_ = nullptr;
    CRadioGroup* function_ = nullptr;
    QComboBox* resRange_ = nullptr;
    QComboBox* strRange_ = nullptr;
    QComboBox* tempRange_ = nullptr;
    QComboBox* subType_ = nullptr;
    QComboBox* voltRange_ = nullptr;
};
