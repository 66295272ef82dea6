#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <future>
#include <memory>

#include "platform/beep.h"
#include "platform/message_box.h"

namespace {

MsgAnswer ShowOnUiThread(const QString& title, const std::string& text, MsgButtons buttons) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    QMessageBox box(QMessageBox::NoIcon, title, QString::fromLocal8Bit(text.c_str()),
                    buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                    : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
}

}  // namespace

void InstallQtMessageHandler(const QString& title) {
    SetMessageHandler([title](const std::string& text, MsgButtons buttons) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return MsgAnswer::Ok;
        if (QThread::currentThread() == app->thread()) return ShowOnUiThread(title, text, buttons);
        // The worker waits on a promise rather than a blocking queued call:
        // the hand-over is then plain C++ synchronisation that the thread
        // sanitizer can follow. A box that is never shown (the application
        // went away first) answers Cancel.
        auto promise = std::make_shared<std::promise<MsgAnswer>>();
        std::future<MsgAnswer> answer = promise->get_future();
        QMetaObject::invokeMethod(
            app,
            [promise, title, text, buttons] {
                promise->set_value(ShowOnUiThread(title, text, buttons));
            },
            Qt::QueuedConnection);
        try {
            return answer.get();
        } catch (const std::future_error&) {
            return MsgAnswer::Cancel;
        }
    });
}

void InstallQtBeep() {
    SetBeepHandler([] { QApplication::beep(); });
}
