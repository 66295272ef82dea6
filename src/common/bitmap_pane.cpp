/*
 * Fetches the picture by its number at each paint and draws it unscaled from the top left corner.
 */
#include "common/bitmap_pane.h"

#include <QPainter>

#include "common/subclass_control.h"
#include "resources/title_pictures.h"

CBitmapPane::CBitmapPane(int id, QWidget* parent) : QWidget(parent), bitmapId(id) {}

void CBitmapPane::Subclass(QWidget* control) { TakeControlPlace(this, control); }

bool CBitmapPane::Subclass(int id, QWidget* dialog) { return TakeControlPlace(this, id, dialog); }

void CBitmapPane::paintEvent(QPaintEvent*) {
    const QPixmap picture = LoadPanelBitmap(bitmapId);
    // The flag is cleared before the resize, so later paints only draw and a size set afterwards
    // is kept.
    if (sizeToBitmap) {
        // Position unchanged; the layout's box size gives way to the picture's.
        sizeToBitmap = 0;
        resize(picture.size());
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}
