/*
 * Converts dialog-unit rectangles to pixels and supplies two fonts sized in pixels, so the
 * screen's dpi does not change them.
 */
#include "common/dialog_units.h"

QRect DluRect(int x, int y, int width, int height) {
    // The size comes from the converted edges, so neighbours meet without a gap: x 1, width 1
    // spans 1 to 3, two pixels.
    const int left = DluToPixelsX(x), top = DluToPixelsY(y);
    const int right = DluToPixelsX(x + width), bottom = DluToPixelsY(y + height);
    return QRect(left, top, right - left, bottom - top);
}

QFont DialogFont() {
    // Condensed, so texts laid out for the narrow 8-point face still fit.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont SystemFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStretch(QFont::Condensed);
    font.setPixelSize(12);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
