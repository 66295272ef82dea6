// Puts a control of a dialog in place: its object name is its control
// id in decimal (how code and tests find it) and its rectangle is given in
// pixels.
#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

template <typename T>
T* Placed(T* widget, int id, const QRect& rect) {
    if (id >= 0) widget->setObjectName(QString::number(id));
    widget->setGeometry(rect);
    return widget;
}

// A static text; id -1 for the labels that have no id of their own.
inline QLabel* AddLabel(QWidget* parent, const char* text, const QRect& rect, int id = -1) {
    return Placed(new QLabel(text, parent), id, rect);
}
