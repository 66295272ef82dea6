// A panel: a long-lived object in the registry with a child dialog that
// exists only while the panel is shown.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <string>

#include "app/sfp_object.h"

class CPanel : public CSFPObject {
    Q_OBJECT

public:
    explicit CPanel(std::string name) : CSFPObject(std::move(name)) {}
    ~CPanel() override;

    // Reads the instrument's current settings into the shown dialog.
    virtual void Synchronize() {}
    // Builds the panel's dialog and shows it through ShowDialog.
    virtual void Show() {}
    // Destroys the dialog; nothing when the panel is hidden.
    virtual void Close();
    // Called on every tick of the main window's timer.
    virtual void Tick() {}
    // Kept for the interface; the program never calls them.
    virtual void OwnTimer() {}
    virtual void Notify(int32_t /*value*/) {}

    // Background reading, which only the main panel runs. The main window
    // pauses it before a command talks to the instrument: with stopReader a
    // running reader is asked to stop and awaited; either way no new reading
    // starts until ResumeReading.
    virtual void PauseReading(bool /*stopReader*/) {}
    virtual void ResumeReading() {}
    // At exit, before the panels are destroyed: frees what the panel keeps
    // for its next showing (the FIFO readings).
    virtual void ReleaseAtExit() {}

    // The shown dialog, or null. Cleared by Qt when the dialog goes away with
    // the main window.
    QPointer<QDialog> dialog;

protected:
    // Places a freshly built dialog in the main window's client area, shows
    // it, keeps it in dialog and makes this panel the current one.
    void ShowDialog(QDialog* dlg);
};
