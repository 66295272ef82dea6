// The toolkit's message box, installed as the program's message handler.
#pragma once

#include <QString>

// Installs the handler that shows a QMessageBox titled title. Calls from a
// worker thread are handed to the user-interface thread and wait there for
// the answer; no widget is ever made off the user-interface thread. A
// worker's box waits while another box is open, so none shows over another.
void InstallQtMessageHandler(const QString& title);

// Installs QApplication::beep as the program's beep.
void InstallQtBeep();
