// "Down Load" (dialog 145): the algorithm name, the swap size and whether to
// send an update first. It sends nothing itself; the algorithm panel reads
// the fields after OK.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;

class CDownloadDlg : public QDialog {
    Q_OBJECT

public:
    CDownloadDlg(QWidget* parent, const std::string& algName, bool doUpdate);

    // The fields; OK copies the controls into them. Escape and the close box
    // cancel and leave them as they were.
    std::string algName;
    std::string swapSize = "0";
    bool doUpdate;

    void accept() override;

private:
    QLineEdit* algNameEdit_ = nullptr;
    QLineEdit* swapSizeEdit_ = nullptr;
    QCheckBox* doUpdateBox_ = nullptr;
};
