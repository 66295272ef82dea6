// A text box with its own background, text colour and bevelled frame. It
// takes the place of a control the dialog has already placed (Subclass); the
// dialog's layout fixes position and size, the box only paints.
#pragma once

#include <QPointer>
#include <QRgb>
#include <QWidget>

#include <string>

class QPainter;

class CReadout : public QWidget {
    Q_OBJECT

public:
    // Colours in the panels' layout (panel_color.h). framed 1 draws the frame
    // and fills the inside; 0 leaves both to what lies beneath.
    CReadout(QRgb background, QRgb textColour, QRgb firstEdge, QRgb secondEdge, int framed,
             QWidget* parent = nullptr);

    // Takes over control: its parent, geometry, object name, stacking place
    // and visibility. The placeholder is deleted.
    void Subclass(QWidget* control);
    // The same for the child of dialog whose object name is id in decimal;
    // false when there is none.
    bool Subclass(int id, QWidget* dialog);

    // Stores the text and redraws the inside of the box at once; the frame
    // stays as the last full paint left it.
    void SetText(const std::string& text);
    const std::string& Text() const { return text_; }
    // The text as it is drawn (8-bit text in the locale's encoding).
    QString DisplayText() const;

    // Writes with owner's current font (typically the dialog's); without an
    // owner, or after SetSystemFont, with the system font. A new box has none.
    void SetFontOwner(QWidget* owner) { fontOwner_ = owner; }
    void SetSystemFont() { fontOwner_ = nullptr; }
    QFont FontInUse() const;

    // Exchanges the two edge colours (a sunken box becomes raised).
    void SwapEdges();

    // The two drawing paths on a painter over the box's client area.
    void PaintFull(QPainter& painter) const;
    void PaintText(QPainter& painter) const;

    QRgb background;
    QRgb textColour;
    QRgb firstEdge;
    QRgb secondEdge;
    int framed;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawCentred(QPainter& painter, const QRect& area) const;

    std::string text_;
    QPointer<QWidget> fontOwner_;
    bool textOnlyPaint_ = false;
};

// Where text of extent (cx, cy) starts in area: centred when it fits,
// otherwise at 0 on that axis.
QPoint CentredTextOrigin(const QRect& area, int cx, int cy);
