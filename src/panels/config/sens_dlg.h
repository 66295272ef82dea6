// The sense panel's child dialog. The reference type, sub-type and range
// make one command, sent by whichever of them completes it; the numbers are
// typed and sent with the Enter key.
#pragma once

#include <string>

#include "panels/config/config_panel_dlg.h"

class CSensObj;
class QComboBox;
class QLineEdit;
struct SensValues;

class CSensDlg : public CConfigPanelDlg {
    Q_OBJECT

public:
    explicit CSensDlg(CSensObj* panel, QWidget* parent = nullptr);

protected:
    void RestoreValues() override;
    void SendAllValues(CInstrObj& instrument, const char* list) override;
    // Sends the field that has the focus.
    void EnterKeyAction() override;

private:
    void BuildReference();
    void BuildStrain();
    void ClickType(int index);
    void PickSubType(int position);
    void PickRange(int position);
    void ClickTotMode(int index);
    // The Enter key in the reference temperature field: no selection needed.
    void EnterRefTemp();
    // Sends field's text by send (as typed with kind -1, else converted in
    // kind and written with "%g") and keeps it as typed in saved; a failure
    // empties both. A converted text that is no number is refused with a
    // message naming the field (name): nothing is sent or saved.
    void EnterField(QLineEdit* field, std::string& saved,
                    void (CInstrObj::*send)(const char*, const char*), const char* list, int kind,
                    const char* name);

    // What "Send All" sends for a converted field's saved text (always a
    // number: a text that is none is never saved): converted in kind and
    // written with "%g".
    static std::string FieldArgument(const std::string& text, int kind);

    SensValues& Values();

    CRadioGroup* type_ = nullptr;
    CRadioGroup* totMode_ = nullptr;
    QComboBox* subType_ = nullptr;
    QComboBox* range_ = nullptr;
    QLineEdit* refTemp_ = nullptr;
    QLineEdit* refChan_ = nullptr;
    QLineEdit* excitation_ = nullptr;
    QLineEdit* gageFactor_ = nullptr;
    QLineEdit* poisson_ = nullptr;
    QLineEdit* unstrained_ = nullptr;
    QLineEdit* aperture_ = nullptr;
};
