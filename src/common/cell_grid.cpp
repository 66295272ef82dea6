/*
 * Draws the grid lines and computes cell rectangles with the same integer divisions, so both
 * agree. Columns and rows must not be zero.
 */
#include "common/cell_grid.h"

#include <QPainter>

void DrawCellGrid(QPainter& painter, const QRect& grid, int columns, int rows) {
    const int left = grid.left(), top = grid.top();
    const int right = left + grid.width(), bottom = top + grid.height();
    // A one-pixel pen draws one pixel beyond the given size, hence the -1.
    painter.drawRect(left, top, right - left - 1, bottom - top - 1);
    // Width 103 in 4 columns gives 25 each; the 3 spare pixels fall after the last cell.
    const int w = grid.width() / columns, r = grid.height() / rows;
    for (int k = 1; k < columns; ++k) painter.drawLine(left + k * w, top, left + k * w, bottom - 1);
    for (int j = 1; j < rows; ++j) painter.drawLine(left, top + j * r, right - 1, top + j * r);
}

QRect GridCell(const QRect& grid, int columns, int rows, int row, int column) {
    const int w = grid.width() / columns, r = grid.height() / rows;
    return QRect(grid.left() + column * w, grid.top() + row * r, w, r);
}
