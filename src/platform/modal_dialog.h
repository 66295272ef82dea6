// Runs a modal dialog of the program inside a modal scope, so that a panel
// change or Close chosen meanwhile waits until the handler that opened it
// has returned.
#pragma once

class QDialog;

// dialog.exec() within a CModalScope; its result.
int ExecModal(QDialog& dialog);
