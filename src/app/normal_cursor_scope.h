// While the operator answers a message box during a long operation, the
// normal cursor and a free mouse; the wait cursor and the mouse capture come
// back when the box closes. User-interface thread only.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"

class NormalCursorScope {
public:
    NormalCursorScope();
    ~NormalCursorScope();
    NormalCursorScope(const NormalCursorScope&) = delete;
    NormalCursorScope& operator=(const NormalCursorScope&) = delete;

private:
    int depth_ = 0;
    QPointer<QWidget> grabber_;
};

// inner, shown under a NormalCursorScope when called on the user-interface
// thread; calls from other threads pass straight through.
MessageHandler WithNormalCursor(MessageHandler inner);
