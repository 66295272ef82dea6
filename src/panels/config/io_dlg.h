// The input/output panel's child dialog.
#pragma once

#include "panels/config/config_panel_dlg.h"

class CIoObj;
class QComboBox;
struct IoValues;

class CIoDlg : public CConfigPanelDlg {
    Q_OBJECT

public:
    explicit CIoDlg(CIoObj* panel, QWidget* parent = nullptr);

protected:
    void RestoreValues() override;
    void SendAllValues(CInstrObj& instrument, const char* list) override;
    // In the filter frequency or gain field: sends what was typed.
    void EnterKeyAction() override;

private:
    void BuildInput();
    void BuildOutput();
    // A radio group whose click sends keywords[index] by send and saves the
    // choice in saved.
    void SendsKeyword(CRadioGroup* group, int IoValues::*saved, const char* const* keywords,
                      void (CInstrObj::*send)(const char*, const char*));
    void PickFilterFreq(int index);
    void PickGain(int index);
    void PickVoltAmpl(int index);
    void ClickTtlSource(int index);
    void ClickTtlState(int index);
    void PickLine(int index);

    IoValues& Values();

    QComboBox* filterFreq_ = nullptr;
    QComboBox* gain_ = nullptr;
    QComboBox* voltAmpl_ = nullptr;
    QComboBox* line_ = nullptr;
    CRadioGroup* filterState_ = nullptr;
    CRadioGroup* low_ = nullptr;
    CRadioGroup* inPolarity_ = nullptr;
    CRadioGroup* currAmpl_ = nullptr;
    CRadioGroup* currState_ = nullptr;
    CRadioGroup* outPolarity_ = nullptr;
    CRadioGroup* outType_ = nullptr;
    CRadioGroup* ttlSource_ = nullptr;
    CRadioGroup* ttlState_ = nullptr;
};
