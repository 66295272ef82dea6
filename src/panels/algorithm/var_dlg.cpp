/*
 * Runs both variable dialogs on one base class. CVarDlg lays out the form from a Form description,
 * and SetVar copies the controls into the fields, then calls the derived class's Send and the
 * update under one guard. The set button and OK both go through SetVar, so a derived class
 * supplies only its layout and its driver call.
 */
#include "panels/algorithm/var_dlg.h"

#include <QPushButton>

#include <vector>

#include "app/panel_dlg.h"
#include "common/dialog_units.h"
#include "common/placed_control.h"
#include "instrument/instr_obj.h"
#include "panels/algorithm/alg_form.h"
#include "panels/algorithm/array_values.h"
#include "resources/alg_ids.h"

// Both forms give their fields the same ids.
static_assert(ScalarVarDlgIds::kAlgName == ArrayVarDlgIds::kAlgName &&
              ScalarVarDlgIds::kVarName == ArrayVarDlgIds::kArrayName &&
              ScalarVarDlgIds::kValue == ArrayVarDlgIds::kValues &&
              ScalarVarDlgIds::kOk == ArrayVarDlgIds::kOk);

// The scalar ids serve both forms, which the assertion above makes valid; only the set button's id
// comes from form.
CVarDlg::CVarDlg(QWidget* parent, const std::string& name, const Form& form)
    : QDialog(parent), algName(name) {
    SetUpForm(this, form.resource, form.caption, 187, 95);
    algNameEdit_ = AddField(this, "Alg. &Name:", DluRect(7, 10, 52, 8), ScalarVarDlgIds::kAlgName,
                            DluRect(62, 8, 90, 12), algName);
    varNameEdit_ = AddField(this, form.varLabel, DluRect(7, 28, 52, 8), ScalarVarDlgIds::kVarName,
                            DluRect(62, 26, 90, 12));
    valueEdit_ = AddField(this, form.valueLabel, form.valueLabelRect, ScalarVarDlgIds::kValue,
                          form.valueRect);
    auto* set = Placed(new QPushButton(form.setText, this), form.setId, DluRect(7, 74, 50, 14));
    auto* ok = Placed(new QPushButton("OK", this), ScalarVarDlgIds::kOk, DluRect(130, 74, 50, 14));
    // Enter in a field is OK; the set button works by click, Space or its key.
    set->setAutoDefault(false);
    ok->setDefault(true);
    connect(set, &QPushButton::clicked, this, [this] { SetVar(); });
    connect(ok, &QPushButton::clicked, this, &CVarDlg::accept);
}

// The fields are copied before the check, so they follow the controls even when nothing is sent.
// One empty field is enough to return false without a driver call; a blank counts as text.
bool CVarDlg::SetVar() {
    algName = ToText(algNameEdit_->text());
    varName = ToText(varNameEdit_->text());
    value = ToText(valueEdit_->text());
    if (algName.empty() || varName.empty() || value.empty()) return false;
    CInstrObj* instrument = CPanelDlg::Instrument();
    // The update goes out only after a set that succeeded.
    return CPanelDlg::GuardedCall([&] {
        // Virtual: sends a scalar or an array, depending on the dialog.
        Send(instrument);
        instrument->AlgUpdate();
    });
}

// Sends again even if the set button has just set the same values. The result is dropped, so with
// an empty field OK simply closes the dialog.
void CVarDlg::accept() {
    SetVar();
    QDialog::accept();
}

// The braces fill Form in its member order, so a member added or moved there must be matched here
// and in the array dialog.
CScalarVarDlg::CScalarVarDlg(QWidget* parent, const std::string& name)
    : CVarDlg(parent, name,
              {kIddScalarVar, "Set Scalar Variables",
               "&Variable name:", "Va&lue:", DluRect(7, 46, 52, 8), DluRect(62, 44, 90, 12),
               "&Set Var", ScalarVarDlgIds::kSetVar}) {}

void CScalarVarDlg::Send(CInstrObj* instrument) {
    instrument->SetAlgScalar(algName.c_str(), varName.c_str(), value.c_str());
}

CArrayVarDlg::CArrayVarDlg(QWidget* parent, const std::string& name)
    : CVarDlg(parent, name,
              {kIddArrayVar, "Set Array variables", "&Array Name:",
               "Val&ues (comma separated, example: '1,2,3')", DluRect(7, 44, 173, 8),
               DluRect(7, 54, 173, 12), "&Set Var.", ArrayVarDlgIds::kSetVar}) {}

// SetVar lets no empty value through, and "1,2,3" arrives as three doubles with the count 3. The
// vector owns the numbers and must outlive the call that gets its pointer.
void CArrayVarDlg::Send(CInstrObj* instrument) {
    const std::vector<double> values = ParseArrayValues(value);
    instrument->SetAlgArray(algName.c_str(), varName.c_str(), values.data(),
                            static_cast<int32_t>(values.size()));
}
