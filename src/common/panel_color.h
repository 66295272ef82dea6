// The small colour table through which every panel picks its colours.
//
// Colours are kept as the panels state them: 32-bit words laid out
// 0x00BBGGRR (red in the low byte), with 0x02 in the top byte marking a
// palette-relative colour. They travel in a QRgb-typed word; paint with
// ToQColor, which reads that layout and drops the flag. Greys read the same
// either way.
#pragma once

#include <QColor>
#include <QRgb>

// RGB(r, g, b) in the panels' layout.
constexpr QRgb PanelRgb(int r, int g, int b) {
    return static_cast<QRgb>(r & 0xFF) | (static_cast<QRgb>(g & 0xFF) << 8) |
           (static_cast<QRgb>(b & 0xFF) << 16);
}

constexpr QRgb kPaletteTeal = 0x02808000;  // RGB(0, 128, 128), palette-relative
constexpr QRgb kPaletteBlue = 0x02FF0000;  // RGB(0, 0, 255), palette-relative

// 0 white, 1 black, 2 button shadow, 3 button highlight, 4 dark grey
// RGB(64,64,64), 5 grey RGB(128,128,128), 6 light grey RGB(192,192,192),
// 7 button face, 8 palette teal; any other index white. 2, 3 and 7 are read
// from the application's palette at the moment of the call.
QRgb PanelColor(int index);

// The colour to paint with.
QColor ToQColor(QRgb panelColour);
// The panels' layout of a Qt colour.
QRgb FromQColor(const QColor& colour);
