// The program's start-up as main() runs it, with the connection step's
// fall-backs: no VISA library, and a driver library that lacks a function.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

#include "app/main_wnd.h"
#include "app/select_instr_dlg.h"
#include "app/sfp_app.h"
#include "instrument/discovery.h"
#include "instrument/emul_instr_obj.h"
#include "message_recorder.h"
#include "panels/measure/pan1_obj.h"
#include "tests/app/scripted_visa.h"

namespace {

// Each test sets the library paths and command line first, then runs InitInstance, which reads
// them. Messages are recorded instead of shown, together with whether the main window was visible
// at that moment.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = CSfpApp::Instance();
        recorder.OnMessage([this](const std::string&) {
            // What the operator could see when the box came up.
            windowShown.push_back(app->mainWnd && app->mainWnd->isVisible());
        });
    }
    // Runs after a failed start too, when there is no main window to close. The variables are
    // removed because the tests share one process and its environment.
    void TearDown() override {
        app->CloseMainWindow();
        unsetenv("K5830_VISA_LIBRARY");
        unsetenv("K5830_DRIVER_LIBRARY");
    }
    std::vector<std::string> Said() const { return recorder.Messages(); }

    CSfpApp* app = nullptr;
    MessageRecorder recorder;
    std::vector<bool> windowShown;
};

TEST_F(StartupTest, WithoutVisaTheProgramRunsEmulatedAndIsPlacedFromTheMainPanel) {
    // A path that cannot exist makes the load fail even on a machine with a VISA library
    // installed.
    setenv("K5830_VISA_LIBRARY", "/nonexistent/libvisa.so", 1);
    app->commandLine = "";
    ASSERT_TRUE(app->InitInstance());
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0],
              "'visa32.dll' could not be found, or is not installed.  Soft Front Panel will "
              "execute in emulation mode.");
    EXPECT_FALSE(windowShown[0]) << "the window stays hidden while the step runs";
    // dynamic_cast checks the real type behind the base pointer, and gives null for a live
    // instrument.
    EXPECT_NE(dynamic_cast<CEmulInstrObj*>(app->instrument.get()), nullptr);
    EXPECT_EQ(app->instrAddress, "EMULATED");
    EXPECT_EQ(app->instrSlot, kNoSlot);
    EXPECT_EQ(app->activeColour, kEmulatedColour);
    ASSERT_NE(app->mainWnd, nullptr);
    EXPECT_TRUE(app->mainWnd->isVisible());
    // No override cursor may be left: each one set must have been restored by the end of start-up.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(app->mainPanel && app->mainPanel->dialog);
    const QSize panel = app->mainPanel->dialog->frameGeometry().size();
    // If panel and window had the same size, the position check below could not tell which of them
    // was used for centring.
    ASSERT_NE(panel, QSize(CMainWnd::kWidth, CMainWnd::kHeight));
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // The window's corner is placed so that a frame of the panel's size would be centred: a
    // 400-wide panel on an 800-wide screen gives x = 200.
    EXPECT_EQ(app->mainWnd->pos(), QPoint((desktop.width() - panel.width()) / 2,
                                          (desktop.height() - panel.height()) / 2));
}

TEST_F(StartupTest, DriverWithoutItsFunctionsEndsStartUp) {
    // Loading the same file again yields the copy already in the process, so rows added here are
    // the ones the program's search sees.
    void* visa = dlopen(SCRIPTED_VISA_PATH, RTLD_NOW);
    ASSERT_NE(visa, nullptr);
    // The library's state lasts as long as it stays loaded, so rows from an earlier test are
    // cleared first.
    reinterpret_cast<SvResetFn>(dlsym(visa, "sv_reset"))();
    reinterpret_cast<SvAddResourceFn>(dlsym(visa, "sv_add_resource"))("VXI0::24::INSTR", 0, 2, 0,
                                                                      4095, 965, 24, "");
    setenv("K5830_VISA_LIBRARY", SCRIPTED_VISA_PATH, 1);
    // VISA works and finds a row here, so start-up gets as far as the driver, which is the step
    // under test.
    setenv("K5830_DRIVER_LIBRARY", REC_DRIVER_PARTIAL_PATH, 1);
    app->commandLine = "";
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(Said(), std::vector<std::string>{"GetProcAddress Failure, kvd5830_32.dll is corrupt "
                                               "or file acess is failing.  FATAL.."});
    EXPECT_EQ(app->mainWnd, nullptr);
    EXPECT_TRUE(app->objects.empty()) << "no panel object is created";
    EXPECT_FALSE(app->instrument);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    dlclose(visa);
}

// Two matching rows make the program ask. The dialog runs inside InitInstance, so a timer set up
// beforehand has to answer it.
TEST_F(StartupTest, TheOperatorChoosesAmongTheCandidates) {
    void* visa = dlopen(SCRIPTED_VISA_PATH, RTLD_NOW);
    ASSERT_NE(visa, nullptr);
    reinterpret_cast<SvResetFn>(dlsym(visa, "sv_reset"))();
    auto add = reinterpret_cast<SvAddResourceFn>(dlsym(visa, "sv_add_resource"));
    add("VXI0::24::INSTR", 0, 2, 0, 4095, 965, 24, "");
    add("VXI0::32::INSTR", 0, 2, 0, 4095, 965, 32, "");
    setenv("K5830_VISA_LIBRARY", SCRIPTED_VISA_PATH, 1);
    setenv("K5830_DRIVER_LIBRARY", REC_DRIVER_PATH, 1);
    bool windowHidden = false, normalCursor = false;
    QTimer poll;
    // Fires from the dialog's own event loop, while InitInstance has not yet returned. Capturing
    // by reference is sound because poll and the flags live in this same function.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CSelectInstrDlg*>(w);
            if (!dlg || !dlg->isVisible()) continue;
            // Stopped before accepting, so the dialog is answered once.
            poll.stop();
            windowHidden = app->mainWnd && !app->mainWnd->isVisible();
            normalCursor = QApplication::overrideCursor() == nullptr;
            // Index 1 is the second candidate, VXI0::32. The first is not picked, since a program
            // that ignored the choice could land on it too.
            dlg->List()->setCurrentIndex(1);
            dlg->accept();
        }
    });
    poll.start(5);
    app->commandLine = "-N";
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(windowHidden);
    EXPECT_TRUE(normalCursor);
    EXPECT_EQ(app->instrAddress, "VXI0::32");
    EXPECT_EQ(app->instrSlot, 32);
    EXPECT_EQ(app->activeColour, kLiveColour);
    EXPECT_TRUE(Said().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Closed before this test drops its hold on the library. TearDown closes again, so
    // CloseMainWindow has to bear a second call.
    app->CloseMainWindow();
    dlclose(visa);
}

}  // namespace
