// The accessibility factory of a widget class with an interface of its own:
// installed with QAccessible::installFactory(AccessibleFactory<W, I>), it
// makes an I for every W (installing it again changes nothing).
#pragma once

#include <QAccessible>
#include <QLatin1String>
#include <QObject>

template <typename Widget, typename Interface>
QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object) {
    // Asked for each class from the object's own class up: answer for Widget's.
    if (className != QLatin1String(Widget::staticMetaObject.className())) return nullptr;
    auto* widget = qobject_cast<Widget*>(object);
    return widget ? new Interface(widget) : nullptr;
}
