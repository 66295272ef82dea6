/*
 * Builds the small dialogs' forms: SetUpForm sizes and names the dialog, then each AddField call
 * adds a label and its edit field.
 */
#include "panels/algorithm/alg_form.h"

#include <QLabel>

#include "common/dialog_units.h"
#include "common/placed_control.h"

void SetUpForm(QDialog* dialog, int resource, const char* caption, int width, int height) {
    dialog->setObjectName(QString::number(resource));
    dialog->setWindowTitle(caption);
    dialog->setFont(DialogFont());
    dialog->setFixedSize(DluRect(0, 0, width, height).size());
}

// Qt's Tab order follows creation, so the order of the calls is the order Tab visits the fields.
QLineEdit* AddField(QDialog* dialog, const char* labelText, const QRect& label, int id,
                    const QRect& field, const std::string& text) {
    QLabel* caption = AddLabel(dialog, labelText, label);
    auto* edit = Placed(new QLineEdit(FromText(text), dialog), id, field);
    caption->setBuddy(edit);
    return edit;
}
