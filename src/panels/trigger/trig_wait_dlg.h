// The modeless "Trigger wait" window shown while a single reading waits for
// its trigger. It only records the operator's abort request; the reading
// cycle polls abortRequested and does the aborting.
#pragma once

#include <QDialog>

class QPushButton;

class CTrigWaitDlg : public QDialog {
    Q_OBJECT

public:
    explicit CTrigWaitDlg(QWidget* parent);

    // Centres the window on its parent, corner clamped to 0, and shows it.
    void Open();

    bool abortRequested = false;

protected:
    void reject() override {}  // Escape does not close it; its owner does

private:
    QPushButton* abortButton;
};
