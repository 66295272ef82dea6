// A control of a Data window named as the panels name theirs: its object
// name is its id in decimal, and a screen reader reads accessibleName.
#pragma once

#include <QString>

template <typename T>
T* Named(T* widget, int id, const QString& accessibleName) {
    widget->setObjectName(QString::number(id));
    widget->setAccessibleName(accessibleName);
    return widget;
}
