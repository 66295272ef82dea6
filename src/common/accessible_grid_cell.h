// One cell of a drawn readings grid in the accessibility tree: its name is
// the text the grid draws in it ("No Data" too; empty while the grid is blank).
#pragma once

#include <QAccessible>
#include <QPointer>

class CAccessibleGrid;

// Holds only a grid pointer and a fixed position; no text is cached, so a changed reading needs no
// update here. CAccessibleGridTable creates the cells on demand, registers them and deletes them
// through their ids.
class CAccessibleGridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CAccessibleGridCell(CAccessibleGrid* grid, int row, int column);

    // QAccessibleInterface
    bool isValid() const override;
    // A cell has no QObject behind it, so Qt cannot find its interface from an object; the table
    // registers it explicitly and keeps the id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    // Ignored, in line with the readOnly state.
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    // The parent in the tree is the table itself, so both questions share one answer, looked up
    // anew each time.
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Becomes null by itself when the grid widget is destroyed, which is what isValid tests.
    QPointer<CAccessibleGrid> grid_;
    // Both count from 0 and stay as given; cellAt checks the range before it makes a cell.
    int row_;
    int column_;
};
