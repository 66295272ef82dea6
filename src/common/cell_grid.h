// The readings grids of the panels: a rectangle cut into equal cells by
// lines, with one text centred in each cell.
#pragma once

#include <QRect>

class QPainter;

// Draws grid as a window rectangle (its right and bottom edges just outside)
// filled with the painter's brush and outlined with its pen, and the lines
// between columns x rows cells. A cell is grid.width() / columns wide and
// grid.height() / rows high (integer divisions).
void DrawCellGrid(QPainter& painter, const QRect& grid, int columns, int rows);
// The inside of the cell in row (from 0) and column (from 0).
QRect GridCell(const QRect& grid, int columns, int rows, int row, int column);
