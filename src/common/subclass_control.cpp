/*
 * Puts a new widget in the place of a dialog's placeholder control. The id overload finds the
 * control by its decimal object name and passes it to the pointer overload.
 */
#include "common/subclass_control.h"

#include <QWidget>

void TakeControlPlace(QWidget* replacement, QWidget* control) {
    if (!control || control == replacement) return;
    // Only an explicit hide counts: a child of an unshown dialog is hidden
    // merely because the dialog is.
    const bool hidden = control->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                        control->testAttribute(Qt::WA_WState_Hidden);
    replacement->setParent(control->parentWidget());
    // Set after setParent, since a child's geometry is relative to its parent.
    replacement->setGeometry(control->geometry());
    replacement->setObjectName(control->objectName());
    if (replacement->parentWidget()) replacement->stackUnder(control);
    delete control;
    // setParent hides a widget, so the replacement has to be shown explicitly.
    replacement->setVisible(!hidden);
}

QWidget* FindControl(QWidget* dialog, int id) {
    return dialog ? dialog->findChild<QWidget*>(QString::number(id)) : nullptr;
}

bool TakeControlPlace(QWidget* replacement, int id, QWidget* dialog) {
    QWidget* control = FindControl(dialog, id);
    if (!control) return false;
    TakeControlPlace(replacement, control);
    return true;
}
