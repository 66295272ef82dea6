/*
 * Paints two small fixed-size pictures with QPainter and hands them out as pixmaps by number. The
 * first request for a number runs its drawing function and keeps the image in a function static;
 * each request converts that image to a pixmap. Fonts and pixmaps need a running QGuiApplication,
 * so one must exist before the first call.
 */
#include "resources/title_pictures.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr QSize kMarkSize(128, 39);
constexpr QSize kEmblemSize(77, 41);
const QColor kTeal(0, 128, 128);
const QColor kDeepTeal(0, 72, 72);

// "K5830" over a thin rule, white on deep teal.
QImage DrawProductMark() {
    QImage pixmap(kMarkSize, QImage::Format_RGB32);
    pixmap.fill(kDeepTeal);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size, unlike a point size, keeps the text fitting its box at any screen DPI.
    font.setPixelSize(22);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 1, kMarkSize.width(), 26), Qt::AlignCenter, QStringLiteral("K5830"));
    painter.fillRect(QRect(10, 28, kMarkSize.width() - 20, 2), QColor(160, 220, 220));
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(7);
    painter.setFont(small);
    painter.drawText(QRect(0, 29, kMarkSize.width(), 9), Qt::AlignCenter,
                     QStringLiteral("MULTIFUNCTION DAC"));
    return pixmap;
}

// A sine wave on a small grid, like a trace on a screen.
QImage DrawEmblem() {
    QImage pixmap(kEmblemSize, QImage::Format_RGB32);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0, 90, 90));
    for (int x = 0; x < kEmblemSize.width(); x += 8)
        painter.drawLine(x, 0, x, kEmblemSize.height());
    for (int y = 0; y < kEmblemSize.height(); y += 8)
        painter.drawLine(0, y, kEmblemSize.width(), y);
    // Off until here so that the one-pixel grid lines stay sharp.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath trace;
    const double mid = kEmblemSize.height() / 2.0, amplitude = mid - 6;
    for (int x = 0; x <= kEmblemSize.width(); ++x) {
        // Height 41 gives mid 20.5 and amplitude 14.5, so y stays between 6 and 35. As y grows
        // downwards, the minus makes the wave rise first.
        const double y = mid - amplitude * std::sin(x * 2 * M_PI / 38.0);
        if (x == 0)
            trace.moveTo(x, y);
        else
            trace.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(80, 255, 160), 2));
    painter.drawPath(trace);
    painter.setPen(QPen(kTeal, 2));
    painter.setBrush(Qt::NoBrush);
    // The two-pixel pen straddles the outline, so the inset of 1 keeps the whole border inside the
    // image.
    painter.drawRect(QRect(1, 1, kEmblemSize.width() - 2, kEmblemSize.height() - 2));
    return pixmap;
}

}  // namespace

QPixmap LoadPanelBitmap(int id) {
    // Drawn once, kept as images: an image may outlive the application.
    switch (id) {
        case kBitmapProductMark: {
            static const QImage mark = DrawProductMark();
            return QPixmap::fromImage(mark);
        }
        case kBitmapEmblem: {
            static const QImage emblem = DrawEmblem();
            return QPixmap::fromImage(emblem);
        }
        default:
            return QPixmap();
    }
}
