// Brings up the real program (application object, main window, the ten
// panels) over a recording instrument, and takes it down again.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "platform/message_box.h"
#include "tests/app/shell_instr.h"

// Calls fn with the first visible window of type T once the event loop shows
// one (a modal dialog's own loop runs it).
template <typename T>
void WhenShown(std::function<void(T*)> fn) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            T* found = qobject_cast<T*>(widget);
            if (!found || !found->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            fn(found);
            return;
        }
    });
    timer->start();
}

// Lets the event loop run until done() or the time is up.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = CSfpApp::Instance();
        ASSERT_NE(app, nullptr);
        auto owned = std::make_unique<ShellInstr>(log);
        instr = owned.get();
        ASSERT_TRUE(app->StartWithInstrument(std::move(owned)));
        wnd = app->mainWnd;
        RecordMessages();
    }
    void TearDown() override {
        app->CloseMainWindow();
        SetMessageHandler(nullptr);
    }

    // Every message box is recorded and answered from answers (then Ok).
    void RecordMessages() {
        SetMessageHandler([this](const std::string& text, MsgButtons) {
            std::lock_guard<std::mutex> lock(messageLock);
            messages.push_back(text);
            if (answers.empty()) return MsgAnswer::Ok;
            const MsgAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    std::vector<std::string> Messages() {
        std::lock_guard<std::mutex> lock(messageLock);
        return messages;
    }

    CSfpApp* app = nullptr;
    CMainWnd* wnd = nullptr;
    ShellInstr* instr = nullptr;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::mutex messageLock;
    std::vector<std::string> messages;
    std::deque<MsgAnswer> answers;
};
