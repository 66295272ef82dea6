// Draws the program's icon (the shapes of k5830-sfp.svg, on a 64-unit grid)
// as PNG files of the fixed hicolor sizes: icon_png OUTDIR SIZE...
// writes OUTDIR/<size>x<size>/k5830-sfp.png.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

QImage DrawIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(QPen(QColor("#404040"), 2));
    painter.setBrush(QColor("#c0c0c0"));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 8, 8);
    painter.setPen(Qt::NoPen);
    painter.fillRect(QRectF(10, 10, 44, 8), QColor("#008080"));
    painter.fillRect(QRectF(10, 22, 44, 22), QColor("#000000"));
    QPolygonF wave;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: icon_png OUTDIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString folder = QString("%1/%2x%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        if (size < 8 || !QDir().mkpath(folder) ||
            !DrawIcon(size).save(folder + "/k5830-sfp.png", "PNG")) {
            std::fprintf(stderr, "icon_png: cannot write the %s pixel icon\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
