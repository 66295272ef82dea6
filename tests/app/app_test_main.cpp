// Test entry point for widget tests that need the program's application
// object: a CSfpApp on the offscreen platform. Each test starts the program
// with StartWithInstrument and closes it with CloseMainWindow.
#include <gtest/gtest.h>

#include <QThreadPool>

#include <cstdlib>

#include "app/sfp_app.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM") || !*std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // The application sees no test switches: its command line is the test's.
    int appArgc = 1;
    CSfpApp app(appArgc, argv);
    app.commandLine.clear();
    // Tests record message boxes; one that wants the toolkit's installs it.
    app.useToolkitMessageBoxes = false;
#if defined(__SANITIZE_THREAD__)
    // Qt paints large pixmaps in parallel on its pool, behind locks that
    // ThreadSanitizer cannot see inside the uninstrumented Qt libraries; with
    // one pool thread the painting still runs beside the user-interface
    // thread, but pool threads no longer meet each other (tests/tsan.supp
    // covers the pool's own hand-over).
    QThreadPool::globalInstance()->setMaxThreadCount(1);
#endif
    return RUN_ALL_TESTS();
}
