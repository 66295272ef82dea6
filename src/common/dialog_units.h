// Dialog units to pixels with fixed base units (8-point dialog font on a
// 96-dpi screen): one horizontal unit is 6/4 = 1.5 px, one vertical unit
// 13/8 = 1.625 px, the product truncated. Fixed units keep drawn geometry
// the same whatever fonts the desktop has.
#pragma once

#include <QFont>
#include <QRect>

constexpr int DluToPixelsX(int units) { return units * 6 / 4; }
constexpr int DluToPixelsY(int units) { return units * 13 / 8; }

// The pixel rectangle of a dialog-unit rectangle: both corners are converted,
// as a dialog template's rectangles are.
QRect DluRect(int x, int y, int width, int height);

// The font every dialog uses: a plain sans-serif at 8 points.
QFont DialogFont();
// The font of captions drawn "in the system font": bold, a little larger.
QFont SystemFont();
