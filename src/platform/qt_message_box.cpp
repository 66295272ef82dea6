#include "platform/qt_message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include "platform/beep.h"
#include "platform/message_box.h"

namespace {

// Boxes open on the user-interface thread (only that thread touches these),
// and the workers' boxes that came meanwhile: a worker's box waits until the
// open one is answered, so that boxes come one after the other, never one
// over the other.
int openBoxes = 0;
// Workers add to it under the lock, a hand-over the thread sanitizer can
// follow (the toolkit's queue it cannot, so the queued calls carry nothing).
std::mutex heldBoxesLock;
std::deque<std::function<void()>> heldBoxes;

void ShowNextHeldBox() {
    if (openBoxes > 0) return;
    std::function<void()> show;
    {
        std::lock_guard<std::mutex> lock(heldBoxesLock);
        if (heldBoxes.empty()) return;
        show = std::move(heldBoxes.front());
        heldBoxes.pop_front();
    }
    show();
}

MsgAnswer ShowOnUiThread(const QString& title, const std::string& text, MsgButtons buttons) {
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    QMessageBox box(
        QMessageBox::NoIcon, title, QString::fromLocal8Bit(text.c_str()),
        buttons == MsgButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
        QApplication::activeWindow());
    // The text may come from the instrument, a file name or a resource: shown
    // as it stands, never as markup (an image tag would make the toolkit read
    // the file it names).
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    ++openBoxes;
    const MsgAnswer answer = box.exec() == QMessageBox::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    --openBoxes;
    // After the caller has gone on: a box it shows next still comes first.
    if (openBoxes == 0)
        QMetaObject::invokeMethod(
            qApp, [] { ShowNextHeldBox(); }, Qt::QueuedConnection);
    return answer;
}

}  // namespace

void InstallQtMessageHandler(const QString& title) {
    SetMessageHandler([title](const std::string& text, MsgButtons buttons) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return MsgAnswer::Ok;
        if (QThread::currentThread() == app->thread()) return ShowOnUiThread(title, text, buttons);
        // The worker waits on a promise rather than a blocking queued call:
        // the hand-over is then plain C++ synchronisation that the thread
        // sanitizer can follow. A box that is never shown (its job dropped)
        // answers Cancel.
        auto promise = std::make_shared<std::promise<MsgAnswer>>();
        std::future<MsgAnswer> answer = promise->get_future();
        {
            std::lock_guard<std::mutex> lock(heldBoxesLock);
            heldBoxes.push_back([promise, title, text, buttons] {
                promise->set_value(ShowOnUiThread(title, text, buttons));
            });
        }
        QMetaObject::invokeMethod(
            app, [] { ShowNextHeldBox(); }, Qt::QueuedConnection);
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
