/*
 * Lays out a small fixed-size window in dialog units once, in the constructor. Open only moves and
 * shows it, so the position follows the parent at each call. Open leaves abortRequested as it
 * stands.
 */
#include "panels/trigger/trig_wait_dlg.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "common/dialog_units.h"
#include "resources/measure_ids.h"

CTrigWaitDlg::CTrigWaitDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("TrigWaitDlg");
    setModal(false);
    setWindowTitle("Trigger wait");
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, 169, 52).size());

    auto* waiting = new QLabel("Waiting on Trigger ...", this);
    waiting->setGeometry(DluRect(8, 6, 153, 8));
    auto* hint =
        new QLabel("If Trigger mode is HOLD the 'Trigger' button will trigger a measurment.", this);
    hint->setGeometry(DluRect(8, 16, 153, 16));
    hint->setWordWrap(true);

    abortButton = new QPushButton("Abort measurment", this);
    abortButton->setObjectName(QString::number(TrigWaitDlgIds::kAbortMeasurement));
    abortButton->setGeometry(DluRect(50, 34, 69, 14));
    // Off, because a QDialog would otherwise let Enter press this button and abort the reading.
    abortButton->setAutoDefault(false);
    connect(abortButton, &QPushButton::clicked, this, [this] { abortRequested = true; });
}

void CTrigWaitDlg::Open() {
    QWidget* owner = parentWidget();
    if (owner) {
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        // A parent at left 100 and 800 wide puts a 300 wide window at 350; a parent at left -700
        // gives -450, so 0.
        const int x = std::max(0, area.left() + (area.width() - width()) / 2);
        const int y = std::max(0, area.top() + (area.height() - height()) / 2);
        move(x, y);
    }
    show();
}
