/*
 * Drives the real program from a test: it starts it over an instrument, opens panels by menu
 * command, works their controls by id and closes it again. Start must come before ShowPanel, Click
 * or Enter. WhenTrue and RunUntil both depend on the event loop, the first by a timer and the
 * second by running the loop itself.
 */
#include "app_fixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/reading_state.h"

void AppFixture::Start() { StartWith(instr.MakeInstrument()); }

void AppFixture::StartWith(std::unique_ptr<CInstrObj> instrument) {
    ASSERT_NE(App(), nullptr) << "link the test with MAIN app";
    ASSERT_TRUE(App()->StartWithInstrument(std::move(instrument)));
    Started();
}

void AppFixture::TearDown() {
    // A failed test may leave a worker held; the exit would wait for it.
    instr.EndHolds();
    if (!IsStarted()) return;
    // Auto update left on would keep a reader running into the next test.
    CMainWnd::autoUpdateOn = false;
    App()->readingState = kReadingIdle;
    App()->CloseMainWindow();
}

QDialog* AppFixture::ShowPanel(int menuCommand) {
    // Before the start there is no main window, which is reported like an unknown command instead
    // of being dereferenced.
    QAction* action = Wnd() ? Wnd()->Action(menuCommand) : nullptr;
    EXPECT_NE(action, nullptr) << "no menu command " << menuCommand;
    if (!action) return nullptr;
    action->trigger();
    return Panel();
}

QDialog* AppFixture::Panel() const {
    CSfpApp* app = App();
    return app && app->currentPanel ? app->currentPanel->dialog.data() : nullptr;
}

void AppFixture::Click(int id) {
    auto* button = Control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << "no button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void AppFixture::Enter(int id, const QString& text) {
    auto* edit = Control<QLineEdit>(id);
    ASSERT_NE(edit, nullptr) << "no line edit " << id;
    edit->setFocus();
    // setText replaces what the field held and does not emit textEdited; the Return key below is
    // what submits it.
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void WhenTrue(std::function<bool()> condition, std::function<void()> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, condition, action] {
        if (!condition()) return;
        // The timer stops before the action, because an action that runs an event loop of its own
        // would otherwise be started again by the next tick.
        timer->stop();
        timer->deleteLater();
        action();
    });
    timer->start();
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asking once more lets a condition that came true in the last round count, even if the time
    // ran out meanwhile.
    return done();
}
