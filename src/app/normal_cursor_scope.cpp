/*
 * Wraps a message handler so that override cursors and mouse grab are lifted while it runs.
 */
#include "app/normal_cursor_scope.h"

#include <QApplication>
#include <QThread>

NormalCursorScope::NormalCursorScope() : grabber_(QWidget::mouseGrabber()) {
    if (grabber_) grabber_->releaseMouse();
    // Override cursors stack, so one restore could uncover another: two give depth_ 2, and the
    // destructor pushes two wait cursors.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
        ++depth_;
    }
}

NormalCursorScope::~NormalCursorScope() {
    while (depth_-- > 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    // Null also when the grabbing widget was destroyed meanwhile.
    if (grabber_) grabber_->grabMouse();
}

MessageHandler WithNormalCursor(MessageHandler inner) {
    return [inner](const std::string& text, MsgButtons buttons) {
        if (QThread::currentThread() != qApp->thread())
            return inner ? inner(text, buttons) : MsgAnswer::Ok;
        NormalCursorScope normal;
        return inner ? inner(text, buttons) : MsgAnswer::Ok;
    };
}
