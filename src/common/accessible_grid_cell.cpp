/*
 * Describes one grid cell by asking the grid widget at each call, so text and position follow what
 * the grid holds now. The grid may be destroyed before the cell; the null checks then give empty
 * answers and an invisible state.
 */
#include "common/accessible_grid_cell.h"

#include <QWidget>

#include "common/accessible_grid.h"

CAccessibleGridCell::CAccessibleGridCell(CAccessibleGrid* grid, int row, int column)
    : grid_(grid), row_(row), column_(column) {}

bool CAccessibleGridCell::isValid() const { return grid_ != nullptr; }

QWindow* CAccessibleGridCell::window() const {
    return grid_ ? grid_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* CAccessibleGridCell::parent() const {
    return QAccessible::queryAccessibleInterface(grid_.data());
}

QString CAccessibleGridCell::text(QAccessible::Text t) const {
    if (!grid_ || t != QAccessible::Name) return {};
    return grid_->Text(row_, column_);
}

// Screen pixels are expected: a cell at (40, 20) in a grid whose corner is at (300, 200) on screen
// gives (340, 220), size unchanged.
QRect CAccessibleGridCell::rect() const {
    if (!grid_) return {};
    const QRect cell = grid_->CellRect(row_, column_);
    return QRect(grid_->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::State CAccessibleGridCell::state() const {
    QAccessible::State state;
    state.readOnly = true;
    if (!grid_ || !grid_->isVisible()) state.invisible = true;
    return state;
}

void* CAccessibleGridCell::interface_cast(QAccessible::InterfaceType t) {
    // The cast picks the second base's address, which the void pointer could not recover later.
    if (t == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
}
