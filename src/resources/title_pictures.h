// The program's two title pictures, drawn in code: 104 the product mark of
// the main panel's title bar, 105 the emblem beside it.
#pragma once

#include <QPixmap>

constexpr int kBitmapProductMark = 104;
constexpr int kBitmapEmblem = 105;

// The picture with that resource number; an empty pixmap for any other.
QPixmap LoadPanelBitmap(int id);
