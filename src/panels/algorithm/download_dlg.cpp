/*
 * Shows the download form and carries its three values both ways: the constructor fills the
 * controls from the public fields, and accept copies the controls back. The caller reads the
 * fields once the modal run has ended with Accepted.
 */
#include "panels/algorithm/download_dlg.h"

#include <QCheckBox>
#include <QPushButton>

#include "common/dialog_units.h"
#include "common/placed_control.h"
#include "panels/algorithm/alg_form.h"
#include "resources/alg_ids.h"

CDownloadDlg::CDownloadDlg(QWidget* parent, const std::string& name, bool update)
    : QDialog(parent), algName(name), doUpdate(update) {
    SetUpForm(this, kIddDownload, "Down Load", 209, 95);
    algNameEdit_ = AddField(this, "Algorithm &name:", DluRect(7, 8, 150, 8),
                            DownloadDlgIds::kAlgName, DluRect(7, 18, 110, 12), algName);
    // swapSize already holds its default "0" here, so the field opens with that text.
    swapSizeEdit_ =
        AddField(this, "&Swap size (0 means don't send swapsize):", DluRect(7, 36, 150, 8),
                 DownloadDlgIds::kSwapSize, DluRect(7, 46, 60, 12), swapSize);
    doUpdateBox_ = Placed(new QCheckBox("Do ALG:&UPDATE", this), DownloadDlgIds::kDoUpdate,
                          DluRect(7, 66, 90, 10));
    doUpdateBox_->setChecked(doUpdate);
    auto* ok = Placed(new QPushButton("OK", this), DownloadDlgIds::kOk, DluRect(152, 74, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CDownloadDlg::accept);
}

// The copy comes before the base call, which ends the modal run. The texts are taken as typed,
// with no check of the swap size.
void CDownloadDlg::accept() {
    algName = ToText(algNameEdit_->text());
    swapSize = ToText(swapSizeEdit_->text());
    doUpdate = doUpdateBox_->isChecked();
    QDialog::accept();
}
