/*
 * The scope outlives the dialog's event loop and closes once exec returns.
 */
#include "platform/modal_dialog.h"

#include <QDialog>

#include "platform/modal_scope.h"

int ExecModal(QDialog& dialog) {
    const CModalScope open;
    return dialog.exec();
}
