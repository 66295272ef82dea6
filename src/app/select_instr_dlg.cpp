/*
 * Fills a drop-down list with the candidates and runs modally until a button or Escape ends it.
 * The constructor wires OK to accept and Cancel to reject, and Choose turns that result and the
 * list's selection into text or nothing.
 */
#include "app/select_instr_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "common/dialog_units.h"
#include "resources/app_ids.h"

CSelectInstrDlg::CSelectInstrDlg(QWidget* parent, const std::vector<std::string>& candidates)
    : QDialog(parent) {
    setObjectName(QString::number(kIddSelectInstr));
    setWindowTitle("Select Instrument");
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, 186, 62).size());
    auto* label = new QLabel("Instrument:", this);
    label->setGeometry(DluRect(7, 9, 50, 8));
    // In list order, not sorted; the first one selected.
    list_ = new QComboBox(this);
    list_->setObjectName(QString::number(SelectInstrDlgIds::kInstrList));
    list_->setGeometry(DluRect(7, 20, 172, 14));
    // Candidates are read in the local 8-bit encoding, and Choose converts back the same way, so
    // the caller gets text in the encoding it supplied.
    for (const std::string& candidate : candidates)
        list_->addItem(QString::fromLocal8Bit(candidate.c_str()));
    // Index -1 means no selection, so with an empty list even OK makes Choose return nothing.
    list_->setCurrentIndex(candidates.empty() ? -1 : 0);
    label->setBuddy(list_);  // the accessibility tree relates the list to it
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(SelectInstrDlgIds::kOk));
    ok->setGeometry(DluRect(40, 42, 50, 14));
    // Enter accepts the preselected first entry.
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(QString::number(SelectInstrDlgIds::kCancel));
    cancel->setGeometry(DluRect(96, 42, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::string> CSelectInstrDlg::Choose() {
    if (exec() != QDialog::Accepted || list_->currentIndex() < 0) return std::nullopt;
    return list_->currentText().toLocal8Bit().toStdString();
}
