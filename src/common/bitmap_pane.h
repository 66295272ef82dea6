// Paints one of the program's pictures, by its resource number, at the top
// left of the control it takes over; on its first paint it takes the
// picture's size.
#pragma once

#include <QWidget>

class CBitmapPane : public QWidget {
    Q_OBJECT

public:
    explicit CBitmapPane(int bitmapId, QWidget* parent = nullptr);

    void Subclass(QWidget* control);
    bool Subclass(int id, QWidget* dialog);

    const int bitmapId;
    // 1 until the first paint has sized the control to the picture.
    int sizeToBitmap = 1;

protected:
    void paintEvent(QPaintEvent* event) override;
};
