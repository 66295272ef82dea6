/*
 * Draws the icon in code at several sizes and offers the result as the fallback for the theme's
 * icon. ProgramIcon makes pixmaps, so the application object must exist before it is called.
 */
#include "app/program_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

const char* const kDesktopFileName = K5830_DESKTOP_ID;

QImage DrawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All later coordinates are in 64ths of the icon: at size 16 the scale is 0.25 and the 56-unit
    // square covers 14 pixels.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(QPen(QColor("#404040"), 2));
    painter.setBrush(QColor("#c0c0c0"));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(10, 10, 44, 8), QColor("#008080"));
    painter.fillRect(QRectF(10, 22, 44, 22), QColor("#000000"));
    QPolygonF wave;
    // Nine points from x 12 to 52, with y running 33, 26, 33, 40 and repeating: two full waves.
    for (int i = 0; i < 9; ++i)
        wave << QPointF(12 + 5 * i, (i % 4 == 1) ? 26 : (i % 4 == 3) ? 40 : 33);
    painter.setPen(QPen(QColor("#00ff00"), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(wave);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#404040"));
    painter.drawEllipse(QPointF(18, 52), 4, 4);
    painter.setBrush(QColor("#008080"));
    painter.drawEllipse(QPointF(46, 52), 4, 4);
    return image;
}

QIcon ProgramIcon() {
    QIcon drawn;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        drawn.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return QIcon::fromTheme("k5830-sfp", drawn);
}
