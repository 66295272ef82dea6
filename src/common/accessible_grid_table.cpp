/*
 * Presents the grid widget as a table whose children are its cells, numbered row by row. Lookups
 * by index or by screen point end in cellAt, which makes and registers a cell the first time it is
 * wanted and returns the same one afterwards. Sizes and rectangles come from the widget, while
 * cellIds_ is the table's own record of the cells made.
 */
#include "common/accessible_grid_table.h"

#include "common/accessible_factory.h"
#include "common/accessible_grid.h"
#include "common/accessible_grid_cell.h"

// One slot for each cell, where 0 means not made yet. The size is taken once, as the grid's rows
// and columns do not change after construction.
CAccessibleGridTable::CAccessibleGridTable(CAccessibleGrid* grid)
    : QAccessibleWidget(grid, QAccessible::Table),
      cellIds_(static_cast<size_t>(grid->Rows() * grid->Columns()), 0) {}

CAccessibleGridTable::~CAccessibleGridTable() {
    for (QAccessible::Id id : cellIds_)
        if (id) QAccessible::deleteAccessibleInterface(id);
}

void CAccessibleGridTable::Install() {
    // The grid's constructor calls this, so the factory is in place before the grid can be
    // queried.
    QAccessible::installFactory(AccessibleFactory<CAccessibleGrid, CAccessibleGridTable>);
}

CAccessibleGrid* CAccessibleGridTable::Grid() const {
    return static_cast<CAccessibleGrid*>(widget());
}

void* CAccessibleGridTable::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString CAccessibleGridTable::text(QAccessible::Text t) const {
    // A name set on the widget itself wins; otherwise the caption's name is read, or an empty text
    // given if there is no caption.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        QAccessibleInterface* named = caption();
        return named ? named->text(QAccessible::Name) : QString();
    }
    return QAccessibleWidget::text(t);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> CAccessibleGridTable::relations(
    QAccessible::Relation match) const {
    auto found = QAccessibleWidget::relations(match);
    // match is a mask of relations, so the caption is added only when labels are among those asked
    // for.
    if (QAccessibleInterface* named = caption(); named && (match & QAccessible::Label))
        found.append({named, QAccessible::Label});
    return found;
}

int CAccessibleGridTable::childCount() const { return rowCount() * columnCount(); }

QAccessibleInterface* CAccessibleGridTable::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    // With 4 columns, index 6 is row 1, column 2.
    return cellAt(index / columnCount(), index % columnCount());
}

// Searches only cells already made and creates none; an interface that is not one of them gives
// -1.
int CAccessibleGridTable::indexOfChild(const QAccessibleInterface* child) const {
    for (size_t k = 0; k < cellIds_.size(); ++k)
        if (cellIds_[k] && QAccessible::accessibleInterface(cellIds_[k]) == child)
            return static_cast<int>(k);
    return -1;
}

QAccessibleInterface* CAccessibleGridTable::childAt(int x, int y) const {
    // The point arrives in screen pixels, while CellRect works in the widget's own. Pixels left
    // over by the integer cell size belong to no cell and give null.
    const QPoint local = Grid()->mapFromGlobal(QPoint(x, y));
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            if (Grid()->CellRect(row, column).contains(local)) return cellAt(row, column);
    return nullptr;
}

QAccessibleInterface* CAccessibleGridTable::caption() const {
    return QAccessible::queryAccessibleInterface(Grid()->Caption());
}

QAccessibleInterface* CAccessibleGridTable::summary() const { return nullptr; }

QAccessibleInterface* CAccessibleGridTable::cellAt(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    // A reference, so the id assigned below is stored in the slot. With 4 columns, row 2, column 1
    // uses slot 9.
    QAccessible::Id& id = cellIds_[static_cast<size_t>(row * columnCount() + column)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new CAccessibleGridCell(Grid(), row, column));
    return QAccessible::accessibleInterface(id);
}

int CAccessibleGridTable::columnCount() const { return Grid()->Columns(); }

int CAccessibleGridTable::rowCount() const { return Grid()->Rows(); }
