/*
 * Resolves the panels' colour indexes and converts between their words and Qt's colours. Palette
 * entries pass through FromQColor, so PanelColor returns the same byte order for every index.
 */
#include "common/panel_color.h"

#include <QApplication>
#include <QPalette>

QRgb PanelColor(int index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
        case 1:
            return PanelRgb(0, 0, 0);
        case 2:
            return FromQColor(palette.color(QPalette::Dark));
        case 3:
            return FromQColor(palette.color(QPalette::Light));
        case 4:
            return PanelRgb(64, 64, 64);
        case 5:
            return PanelRgb(128, 128, 128);
        case 6:
            return PanelRgb(192, 192, 192);
        case 7:
            return FromQColor(palette.color(QPalette::Button));
        case 8:
            return kPaletteTeal;
        default:
            return PanelRgb(255, 255, 255);
    }
}

QColor ToQColor(QRgb panelColour) {
    // Masking each byte leaves the top-byte flag behind: 0x02808000 gives red 0, green 128, blue
    // 128.
    return QColor(static_cast<int>(panelColour & 0xFF), static_cast<int>((panelColour >> 8) & 0xFF),
                  static_cast<int>((panelColour >> 16) & 0xFF));
}

QRgb FromQColor(const QColor& colour) {
    return PanelRgb(colour.red(), colour.green(), colour.blue());
}
