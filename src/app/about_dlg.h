// The About box: fixed texts and the driver and firmware revisions read from
// the instrument, the two revision lines in blue.
#pragma once

#include <QDialog>

#include <string>

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Empty when the instrument could not say.
    std::string driverLine;
    std::string firmwareLine;
};
