// A round lamp drawn on a push button: a face-coloured circle with a bevelled
// rim and a disc in the lamp colour.
#pragma once

#include <QPushButton>
#include <QRgb>

class QPainter;

class CLampButton : public QPushButton {
    Q_OBJECT

public:
    // Colours in the panels' layout (panel_color.h).
    CLampButton(QRgb lampColour, QRgb backgroundColour, QWidget* parent = nullptr);

    void Subclass(QWidget* control);
    bool Subclass(int id, QWidget* dialog);

    // Draws the lamp into r.
    void Draw(QPainter& painter, const QRect& r) const;

    QRgb lampColour;
    QRgb backgroundColour;

protected:
    void paintEvent(QPaintEvent* event) override;
};
