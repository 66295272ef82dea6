// The cells of a drawn readings grid for the accessibility tree. The dialog
// draws the grid itself; this widget lies over it, paints nothing and lets
// the mouse through, and a screen reader finds it as a table whose cells read
// what the dialog draws in them (accessible_grid_table.h).
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CAccessibleGrid : public QWidget {
    Q_OBJECT

public:
    // The text drawn in a cell, row and column from 0.
    using CellText = std::function<QString(int row, int column)>;

    // caption names the table (its accessible name, typically a readout).
    CAccessibleGrid(QWidget* parent, int rows, int columns, CellText text, QWidget* caption);

    int Rows() const { return rows_; }
    int Columns() const { return columns_; }
    QString Text(int row, int column) const { return text_(row, column); }
    QWidget* Caption() const { return caption_; }
    // The cell's rectangle in this widget's pixels, as the grid is drawn.
    QRect CellRect(int row, int column) const;

    // Lies over the grid as drawn at rect (the parent's pixels) and tells the
    // accessibility tree of each cell whose text changed since the last call.
    void Drawn(const QRect& rect);

private:
    int rows_;
    int columns_;
    CellText text_;
    QPointer<QWidget> caption_;
    std::vector<QString> told_;  // the texts the tree last heard of, row by row
};
