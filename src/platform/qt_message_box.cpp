#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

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
        MsgAnswer answer = MsgAnswer::Cancel;
        QMetaObject::invokeMethod(
            app, [&] { answer = ShowOnUiThread(title, text, buttons); },
            Qt::BlockingQueuedConnection);
        return answer;
    });
}

void InstallQtBeep() {
    SetBeepHandler([] { QApplication::beep(); });
}
