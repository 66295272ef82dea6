// A drawn readings grid as a table for the accessibility tree: rows and
// columns as drawn, a cell interface for each (accessible_grid_cell.h), named
// by the grid's caption. Nothing in it can be selected.
#pragma once

#include <QAccessibleWidget>

#include <vector>

class CAccessibleGrid;

class CAccessibleGridTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit CAccessibleGridTable(CAccessibleGrid* grid);
    ~CAccessibleGridTable() override;

    // Registers the interface for every grid; safe to call again.
    static void Install();

    CAccessibleGrid* Grid() const;

    // QAccessibleInterface: the cells are the children, row by row.
    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells stay the same; their texts are read when asked.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Registered cell interfaces by index, made when first asked for; the
    // accessibility cache owns them, this table deletes them.
    mutable std::vector<QAccessible::Id> cellIds_;
};
