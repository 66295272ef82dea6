// The common form of the two variable dialogs: the algorithm name, a variable
// name and its value text, a set button and OK. A set sends only when all
// three fields hold text, then ALG:UPDATE; after a failure the set button
// leaves the dialog open, and OK closes it whatever happened.
#pragma once

#include <QDialog>

#include <string>

class CInstrObj;
class QLineEdit;
class QPushButton;

class CVarDlg : public QDialog {
    Q_OBJECT

public:
    // The fields; each set copies the controls into them.
    std::string algName;
    std::string varName;
    std::string value;

    // The set button's action; true when the variable was set and updated.
    bool SetVar();
    void accept() override;

protected:
    // How the two forms differ.
    struct Form {
        int resource;
        const char* caption;
        const char* varLabel;
        const char* valueLabel;
        QRect valueLabelRect;  // dialog units
        QRect valueRect;
        const char* setText;
        int setId;
    };
    CVarDlg(QWidget* parent, const std::string& algName, const Form& form);

    // Sends the variable of the three fields (none of them empty).
    virtual void Send(CInstrObj* instrument) = 0;

private:
    QLineEdit* algNameEdit_ = nullptr;
    QLineEdit* varNameEdit_ = nullptr;
    QLineEdit* valueEdit_ = nullptr;
};

// "Set Scalar Variables" (dialog 146): ALG:SCALAR with the value as typed.
class CScalarVarDlg : public CVarDlg {
    Q_OBJECT

public:
    CScalarVarDlg(QWidget* parent, const std::string& algName);

protected:
    void Send(CInstrObj* instrument) override;
};

// "Set Array variables" (dialog 147): the comma-separated values
// (array_values.h), all of them however many there are: the instrument knows
// the array's size and refuses what does not fit.
class CArrayVarDlg : public CVarDlg {
    Q_OBJECT

public:
    CArrayVarDlg(QWidget* parent, const std::string& algName);

protected:
    void Send(CInstrObj* instrument) override;
};
