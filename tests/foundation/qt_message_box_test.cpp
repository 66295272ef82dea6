#include "platform/qt_message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/message_box.h"

namespace {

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
    const MessageHandler previous = SetMessageHandler(nullptr);
    InstallQtMessageHandler("K5830 test");
    for (const Case& c : cases) {
        std::atomic<bool> answered{false};
        MsgAnswer answer = c.press == QMessageBox::Ok ? MsgAnswer::Cancel : MsgAnswer::Ok;
        bool answeredBeforePress = false;
        bool seenBox = false;

        QDialog modal;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (answered.load()) {
                modal.accept();
                return;
            }
            QMessageBox* box = OpenBox();
            if (!box || seenBox) return;
            seenBox = true;
            EXPECT_EQ(box->thread(), qApp->thread());
            EXPECT_EQ(box->text(), QString("from the worker"));
            EXPECT_EQ(box->buttons().size(), c.buttonCount);
            answeredBeforePress = answered.load();
            box->button(c.press)->click();
        });
        QTimer::singleShot(10000, &modal, [&] { modal.reject(); });  // never hang the run

        std::thread worker([&] {
            answer = ShowMessage("from the worker", c.buttons);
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

}  // namespace
