// The fault matrix: the whole program (start-up through discovery, our VISA
// and driver libraries, the main window and the main panel) offscreen against
// the simulator, with one fault injected per row while auto update waits on a
// held measurement. Each row: nothing crashes or hangs (the waits end on
// conditions; a hang is the test run's time-out), the operator gets one clear
// message, and once the fault is over the next reading works.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_wnd.h"
#include "app/reading_state.h"
#include "app/sfp_app.h"
#include "instrument/drv_instr_obj.h"
#include "live_stack.h"
#include "message_recorder.h"
#include "panels/measure/pan1_dlg.h"
#include "panels/measure/pan1_obj.h"
#include "platform/tick_count.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"
#include "stack_transport.h"

namespace {

using Lines = std::vector<std::string>;

// Short, so that the rows that wait out a time-out stay quick; long against
// a reply of the simulator on a loaded machine.
constexpr int kTimeoutMs = 1000;
const char* const kLost = "The connection to the instrument was lost.";
const char* const kTimedOut = "Time Out !";
const char* const kBadReply = "The instrument's reply is not of the form the query expects.";

// A second client of the simulator that injects the faults, beside the
// program's own connection: each is armed for every client (",ALL").
class FaultLine {
public:
    ~FaultLine() { Close(); }
    bool Connect(int port) {
        Close();
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    // Commands only: a reply here could take a fault meant for the program.
    bool Send(const std::string& command) {
        const std::string line = command + "\n";
        return send(fd_, line.data(), line.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(line.size());
    }

private:
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

// Over both transports: the program reaches the simulator by its line
// protocol or as a VXI-11 gateway; the faults come over the line protocol.
class FaultMatrixTest : public ::testing::TestWithParam<StackTransport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Error().empty()) << stack.Error();
        RouteTable(stack, GetParam());
        setenv("K5830_DRIVER_LIBRARY", LiveStack::DriverLibraryPath().c_str(), 1);
        app = CSfpApp::Instance();
        ASSERT_NE(app, nullptr) << "link the test with MAIN app";
        app->commandLine = "";
        ASSERT_TRUE(app->InitInstance());
        ASSERT_NE(dynamic_cast<CDrvInstrObj*>(app->instrument.get()), nullptr) << "not live";
        app->mainWnd->StopTickTimer();  // the ticks come from the test
        panel = qobject_cast<CPan1Obj*>(app->mainPanel);
        ASSERT_NE(panel, nullptr);
        app->instrument->SetTimeout(kTimeoutMs);
        ASSERT_TRUE(faults.Connect(stack.Sim().Port()));
    }
    void TearDown() override {
        CMainWnd::autoUpdateOn = false;
        app->readingState = kReadingIdle;
        app->CloseMainWindow();
        unsetenv("K5830_DRIVER_LIBRARY");
        unsetenv("K5830_VISA_LIBRARY");
        unsetenv("K5830_VISA_RESOURCES");
    }

    CPan1Dlg* Dlg() const { return panel->Dlg(); }
    QPushButton* Button(int id) const {
        return Dlg()->findChild<QPushButton*>(QString::number(id));
    }
    // One tick of timer 1, past the guard after a start.
    void TickNow() {
        panel->lastStartTick = GetTickCount() - 1000;
        app->mainWnd->OnTick();
    }
    // The bound only ends a failing wait; a hang beyond it is what fails.
    bool TickUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            TickNow();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // A command typed into the main panel's command window.
    void Type(const char* command) {
        auto* edit = Dlg()->findChild<QLineEdit*>(QString::number(Pan1DlgIds::kCommand));
        edit->setFocus();
        edit->setText(command);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Take Reading, and Trigger when the source waits for one: the reading
    // comes to the grid.
    void TakeReading() {
        QTest::mouseClick(Button(Pan1DlgIds::kTakeReading), Qt::LeftButton);
        if (Button(Pan1DlgIds::kTrigger)->isEnabled())
            QTest::mouseClick(Button(Pan1DlgIds::kTrigger), Qt::LeftButton);
        ASSERT_TRUE(TickUntil([&] { return app->readingState.load() == kReadingIdle; }));
        for (int k = 0; k < CPan1Obj::kReadingCount; ++k) {
            const std::string cell = Dlg()->CellText(k).toStdString();
            char* end = nullptr;
            std::strtod(cell.c_str(), &end);
            EXPECT_TRUE(!cell.empty() && *end == '\0') << "cell " << k << ": " << cell;
        }
    }

    LiveStack stack{SimArguments(GetParam(), {"--faults"})};
    CSfpApp* app = nullptr;
    CPan1Obj* panel = nullptr;
    MessageRecorder recorder;
    FaultLine faults;
};

TEST_P(FaultMatrixTest, EachFaultGivesOneMessageAndTheNextReadingWorks) {
    struct Row {
        const char* what;
        std::function<void()> inject;
        std::function<void()> recover;  // what ends the fault, if anything must
        const char* message;
        bool endsAutoUpdate;  // else the cycle goes on past the one failure
        bool overVxi11;       // VXI-11 frames its replies: the line faults have no meaning there
    };
    auto send = [this](const char* command) {
        return [this, command] { ASSERT_TRUE(faults.Send(command)); };
    };
    const std::vector<Row> rows = {
        {"connection dropped", send("SIM:REPL DROP,ALL"), [] {}, kLost, true, true},
        {"reply slower than the time-out", send("SIM:DEL 3000,ALL"), send("SIM:DEL 0,ALL"),
         kTimedOut, true, true},
        {"reply never ending in a newline", send("SIM:REPL ENDL,ALL"), [] {}, kTimedOut, true,
         false},
        {"garbage reply", send("SIM:REPL GARB,ALL"), [] {}, kBadReply, false, false},
        {"100 kB reply line", send("SIM:REPL LONG,ALL"), [] {}, kBadReply, false, false},
        {"silence", send("SIM:SIL ON,ALL"), send("SIM:SIL OFF,ALL"), kTimedOut, true, true},
        {"simulator stopped and started again", [this] { stack.Sim().Stop(); },
         [this] {
             ASSERT_TRUE(stack.Sim().Restart()) << stack.Sim().Error();
             ASSERT_TRUE(faults.Connect(stack.Sim().Port()));
         },
         kLost, true, true},
    };
    for (const Row& row : rows) {
        if (GetParam() == StackTransport::kVxi11 && !row.overVxi11) continue;
        SCOPED_TRACE(row.what);
        recorder.Clear();
        // Auto update waits on a held measurement: the reader polls.
        Type("TRIG:SOUR HOLD");
        app->mainWnd->OnCommand(kIdmAutoUpdate);
        ASSERT_TRUE(TickUntil([&] { return panel->readerState.load() == kReaderWaiting; }));

        row.inject();
        if (row.endsAutoUpdate) {
            ASSERT_TRUE(TickUntil([&] { return app->readingState.load() == kReadingIdle; }));
            EXPECT_FALSE(CMainWnd::autoUpdateOn.load());
            EXPECT_FALSE(app->mainWnd->Action(kIdmAutoUpdate)->isChecked());
            EXPECT_TRUE(Button(Pan1DlgIds::kTakeReading)->isEnabled());
            EXPECT_FALSE(Button(Pan1DlgIds::kTrigger)->isEnabled());
        } else {
            // Told once; the next reader waits again without failing.
            ASSERT_TRUE(TickUntil([&] {
                return !recorder.Messages().empty() && panel->readerState.load() == kReaderWaiting;
            }));
            EXPECT_EQ(app->readingState.load(), kAutoUpdateRunning);
            app->mainWnd->OnCommand(kIdmAutoUpdate);
            ASSERT_TRUE(TickUntil([&] { return app->readingState.load() == kReadingIdle; }));
        }
        EXPECT_EQ(recorder.Messages(), Lines{row.message});

        row.recover();
        TakeReading();
        EXPECT_EQ(recorder.Messages(), Lines{row.message}) << "nothing more after recovery";
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, FaultMatrixTest,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);

}  // namespace
