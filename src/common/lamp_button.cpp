#include "common/lamp_button.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include "common/panel_color.h"
#include "common/subclass_control.h"

namespace {

constexpr double kLampInsetRatio = 0.2;

// Qt's ellipse of a rectangle w x h covers w + 1 pixels with a 1-pixel pen;
// the lamp's shapes cover exactly their box.
QRect ShapeBox(int left, int top, int side) { return QRect(left, top, side - 1, side - 1); }

}  // namespace

CLampButton::CLampButton(QRgb lamp, QRgb backgroundColour, QWidget* parent)
    : QPushButton(parent), lampColour(lamp), backgroundColour(backgroundColour) {}

void CLampButton::Subclass(QWidget* control) { TakeControlPlace(this, control); }

bool CLampButton::Subclass(int id, QWidget* dialog) { return TakeControlPlace(this, id, dialog); }

void CLampButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter, rect());
}

void CLampButton::Draw(QPainter& painter, const QRect& r) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(r, ToQColor(backgroundColour));

    // The largest square centred in r.
    int side, left = r.left(), top = r.top();
    if (r.width() > r.height()) {
        side = r.height();
        left += (r.width() - side) / 2;
    } else {
        side = r.width();
        top += (r.height() - side) / 2;
    }
    const QColor face = ToQColor(PanelColor(7));
    painter.setBrush(face);
    painter.setPen(QPen(ToQColor(PanelColor(3)), 1));
    painter.drawEllipse(ShapeBox(left, top, side));
    // The shadowed half of the rim, from 225 degrees counter-clockwise to 45
    // degrees: the same outline again, kept to the square's lower-right
    // triangle, so it covers exactly the rim's pixels.
    painter.save();
    const QPolygon lowerRight({QPoint(left - 1, top + side), QPoint(left + side, top - 1),
                               QPoint(left + side, top + side)});
    painter.setClipRegion(QRegion(lowerRight));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(PanelColor(2)), 1));
    painter.drawEllipse(ShapeBox(left, top, side));
    painter.restore();

    const int inset = static_cast<int>(kLampInsetRatio * side);
    painter.setBrush(ToQColor(lampColour));
    painter.setPen(QPen(face, 1));
    painter.drawEllipse(ShapeBox(left + inset, top + inset, side - 2 * inset));
    painter.restore();
}
