#include "common/accessible_grid.h"

#include <QAccessible>

#include <utility>

#include "common/accessible_grid_table.h"
#include "common/cell_grid.h"

CAccessibleGrid::CAccessibleGrid(QWidget* parent, int rows, int columns, CellText text,
                                 QWidget* caption)
    : QWidget(parent),
      rows_(rows),
      columns_(columns),
      text_(std::move(text)),
      caption_(caption),
      told_(static_cast<size_t>(rows * columns)) {
    CAccessibleGridTable::Install();
    // Only the tree sees it: the dialog's own press handling gets the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    for (int k = 0; k < rows * columns; ++k)
        told_[static_cast<size_t>(k)] = Text(k / columns, k % columns);
}

QRect CAccessibleGrid::CellRect(int row, int column) const {
    return GridCell(rect(), columns_, rows_, row, column);
}

void CAccessibleGrid::Drawn(const QRect& rect) {
    if (geometry() != rect) setGeometry(rect);
    // Without a screen reader nobody hears the changes: the main panel paints
    // its grid on every tick, so the texts are not made twice for nothing.
    // The first paint after a reader connects tells what changed meanwhile.
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    int first = -1, last = -1;
    for (int k = 0; k < rows_ * columns_; ++k) {
        QString now = Text(k / columns_, k % columns_);
        QString& told = told_[static_cast<size_t>(k)];
        if (now == told) continue;
        told = std::move(now);
        if (first < 0) first = k;
        last = k;
        if (!cells) continue;
        QAccessibleEvent changed(cells->cellAt(k / columns_, k % columns_),
                                 QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (first < 0) return;
    QAccessibleTableModelChangeEvent changed(this, QAccessibleTableModelChangeEvent::DataChanged);
    changed.setFirstRow(first / columns_);
    changed.setLastRow(last / columns_);
    changed.setFirstColumn(0);
    changed.setLastColumn(columns_ - 1);
    QAccessible::updateAccessibility(&changed);
}
