// The source, calibration and miscellaneous panel's child dialog. The tare
// and the self-calibration run on the panel object's worker while a modal
// wait dialog shows the elapsed time.
#pragma once

#include <string>

#include "panels/config/config_panel_dlg.h"

class CSourObj;
class QComboBox;
class QLineEdit;
class QPushButton;
struct SourValues;

class CSourDlg : public CConfigPanelDlg {
    Q_OBJECT

public:
    static constexpr int kCalTimeoutMs = 600000;
    static constexpr int kNormalTimeoutMs = 30000;

    explicit CSourDlg(CSourObj* panel, QWidget* parent = nullptr);

protected:
    void RestoreValues() override;
    void SendAllValues(CInstrObj& instrument, const char* list) override;
    // Sends the sample timer, pulse period or pulse width field.
    void EnterKeyAction() override;
    // The threshold query needs exactly one channel.
    void SelectionCounted(int count) override;

private:
    void BuildSource();
    void BuildInput();
    void BuildTimes();
    void BuildCalibration();
    void PickDebounce(int position);
    void QueryThreshold();
    void CalTare();
    void SelfCal();
    // Asks, then runs command on the worker while the wait dialog shows;
    // shows the result (selfCal: "*CAL? passed" for an empty one).
    void RunCalibration(const std::string& command, bool selfCal);
    // A calibration whose wait was cancelled may still run: its wait dialog
    // again. False when the operator cancels that wait too.
    bool AwaitRunningCalibration();
    // Sends field's text converted as a time by send and keeps it as typed
    // in saved; a failure empties both. A text that is no number is refused
    // with a message naming the field (name): nothing is sent or saved.
    void EnterTime(QLineEdit* field, const char* name, std::string& saved,
                   const std::function<void(CInstrObj&, const char*)>& send);

    CSourObj* Obj();
    SourValues& Values();

    CRadioGroup* fm_ = nullptr;
    CRadioGroup* function_ = nullptr;
    CRadioGroup* pulm_ = nullptr;
    QLineEdit* period_ = nullptr;
    QLineEdit* width_ = nullptr;
    QLineEdit* sampleTimer_ = nullptr;
    QPushButton* thresholdQuery_ = nullptr;
    QLineEdit* threshold_ = nullptr;
    QComboBox* debounce_ = nullptr;
};
