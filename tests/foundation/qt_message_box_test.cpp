/*
 * Drives real message boxes through the Qt handler and presses their buttons from a timer.
 * ShowMessage blocks its caller, so a 10 ms poll running in the user-interface thread's event loop
 * finds the visible box, inspects it and clicks. One test asks from a worker thread while a modal
 * dialog runs, the other asks from the user-interface thread itself. Both install the handler for
 * the whole process and put the previous one back at the end.
 */
#include "platform/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"

namespace {

// Looks through the application's top-level windows, so the tests need no pointer from the
// handler. Hidden boxes are passed over; null means that none is on screen yet and the poll tries
// again.
QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) return box;
    }
    return nullptr;
}

// A worker asks while the user-interface thread sits in a modal dialog: the box
// must be made on the user-interface thread and the worker must wait for the
// button the operator presses.
TEST(QtMessageBox, WorkerWaitsForTheBoxShownOnTheUiThread) {
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButton press;
        MsgAnswer answer;
        int buttonCount;
    };
    const std::vector<Case> cases = {
        {MsgButtons::Ok, QMessageBox::Ok, MsgAnswer::Ok, 1},
        {MsgButtons::OkCancel, QMessageBox::Cancel, MsgAnswer::Cancel, 2},
        {MsgButtons::OkCancel, QMessageBox::Ok, MsgAnswer::Ok, 2},
    };
    // Passing null hands back the handler that was set, which is kept for the last line of the
    // test.
    const MessageHandler previous = SetMessageHandler(nullptr);
    InstallQtMessageHandler("K5830 test");
    for (const Case& c : cases) {
        std::atomic<bool> answered{false};
        // Starts as the answer that is not expected, so a ShowMessage that returned nothing useful
        // could not pass by luck.
        MsgAnswer answer = c.press == QMessageBox::Ok ? MsgAnswer::Cancel : MsgAnswer::Ok;
        bool answeredBeforePress = false;
        bool seenBox = false;

        QDialog modal;
        QTimer poll;
        poll.setInterval(10);
        // Runs inside modal.exec() on the user-interface thread. Early ticks find no box, one tick
        // presses the button, and a later one sees the answer and closes the dialog.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (answered.load()) {
                modal.accept();
                return;
            }
            QMessageBox* box = OpenBox();
            // Clicks once per case; a box still closing on the next tick is left alone.
            if (!box || seenBox) return;
            seenBox = true;
            EXPECT_EQ(box->thread(), qApp->thread());
            EXPECT_EQ(box->text(), QString("from the worker"));
            EXPECT_EQ(box->buttons().size(), c.buttonCount);
            // Read before the click: true here would mean that the worker had not waited for the
            // operator.
            answeredBeforePress = answered.load();
            box->button(c.press)->click();
        });
        // With modal as its context the timer dies with this case's dialog, so it cannot fire into
        // the next case.
        QTimer::singleShot(10000, &modal, [&] { modal.reject(); });  // never hang the run

        std::thread worker([&] {
            answer = ShowMessage("from the worker", c.buttons);
            // Stored after answer is written; the test itself reads answer only after join(), so
            // the plain variable is not shared at that moment.
            answered.store(true);
        });
        poll.start();
        const int result = modal.exec();
        worker.join();

        EXPECT_EQ(result, QDialog::Accepted) << "the worker never got its answer";
        EXPECT_TRUE(seenBox);
        EXPECT_FALSE(answeredBeforePress);
        EXPECT_EQ(answer, c.answer);
    }
    SetMessageHandler(previous);
}

// Text from outside (an instrument's error, a file name) is shown as it
// stands: markup stays text, and an image tag never makes the toolkit read
// the file it names.
TEST(QtMessageBox, TextFromOutsideIsShownAsPlainText) {
    const std::vector<std::string> texts = {
        "Instrument reports error: <h1>Heading</h1>",
        "Instrument reports error: <font color=red>red</font>",
        "<table><tr><td>cell</td></tr></table>",
        "Instrument reports error: <img src=\"/dev/zero\">",
        "<b>/tmp/alg<i>1</i>.c</b> could not be opened",
    };
    const MessageHandler previous = SetMessageHandler(nullptr);
    InstallQtMessageHandler("K5830 test");
    for (const std::string& text : texts) {
        bool seen = false;
        // Starts as a format the test rejects, so a box without the expected label fails instead
        // of passing unexamined.
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox* box = OpenBox();
            if (!box || seen) return;
            seen = true;
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            if (label) {
                format = label->textFormat();
                shown = label->text();
            }
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        // Called on the user-interface thread, so it returns only when the poll, running in the
        // box's own event loop, has pressed Ok.
        ShowMessage(text);
        poll.stop();
        ASSERT_TRUE(seen) << text;
        EXPECT_EQ(format, Qt::PlainText) << text;
        EXPECT_EQ(shown.toStdString(), text);
    }
    SetMessageHandler(previous);
}

}  // namespace
