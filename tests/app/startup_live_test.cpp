// The whole start-up against the simulated instrument, through our VISA and
// driver libraries: discovery finds it, the driver opens it, the program runs
// live, and exit closes it again.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstdlib>

#include "app/about_dlg.h"
#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "instrument/discovery.h"
#include "instrument/drv_instr_obj.h"
#include "live_stack.h"
#include "message_recorder.h"
#include "stack_transport.h"

namespace {

class StartupLiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Error().empty()) << stack.Error();
        setenv("K5830_DRIVER_LIBRARY", LiveStack::DriverLibraryPath().c_str(), 1);
        app = CSfpApp::Instance();
    }
    void TearDown() override {
        app->CloseMainWindow();
        unsetenv("K5830_DRIVER_LIBRARY");
        unsetenv("K5830_VISA_LIBRARY");
        unsetenv("K5830_VISA_RESOURCES");
    }

    bool Received(const std::string& line) const {
        const std::vector<std::string> lines = stack.LogLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }

    LiveStack stack;
    CSfpApp* app = nullptr;
    MessageRecorder recorder;
};

TEST_F(StartupLiveTest, FindsTheSimulatedInstrumentAndRunsLive) {
    app->commandLine = "-R";  // upper case works: the line is lower-cased first
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(recorder.Messages().empty());
    ASSERT_NE(app->mainWnd, nullptr);
    EXPECT_NE(dynamic_cast<CDrvInstrObj*>(app->instrument.get()), nullptr);
    EXPECT_EQ(app->instrAddress, "VXI0::24");
    EXPECT_EQ(app->instrSlot, 3);
    EXPECT_EQ(app->activeColour, kLiveColour);
    EXPECT_TRUE(app->mainWnd->isVisible());
    EXPECT_EQ(app->objects.size(), 10u);
    EXPECT_TRUE(Received("*RST")) << "-r resets on open";
    // The About box reads the revisions from the instrument.
    CAboutDlg about(app->mainWnd);
    EXPECT_NE(about.driverLine.find("VXIplug&play Driver revision: "), std::string::npos);
    EXPECT_GT(about.firmwareLine.size(), std::string("Instrument firmware revision: ").size());
}

TEST_F(StartupLiveTest, InstrumentThatDoesNotAnswerMeansEmulation) {
    stack.Sim().Stop();
    app->commandLine = "/a vxi0::24::instr";
    ASSERT_TRUE(app->InitInstance());
    ASSERT_NE(app->mainWnd, nullptr);
    // The driver refuses the session: emulation without a message.
    EXPECT_TRUE(recorder.Messages().empty());
    EXPECT_EQ(app->instrAddress, "EMULATED");
    EXPECT_EQ(app->instrSlot, kNoSlot);
    EXPECT_EQ(app->activeColour, kEmulatedColour);
    EXPECT_TRUE(app->mainWnd->isVisible());
}

// The simulator standing in for a LAN gateway: found by the search through a
// table row naming it, or opened by an address on the command line, which
// arrives upper case and still names the gateway's device as it knows it.
struct GatewayStart {
    const char* what;
    const char* commandLine;
    const char* address;  // what the main panel shows
    uint16_t slot;
};

class StartupVxi11Test : public ::testing::TestWithParam<GatewayStart> {
protected:
    void SetUp() override {
        ASSERT_TRUE(stack.Error().empty()) << stack.Error();
        RouteTable(stack, StackTransport::kVxi11);
        setenv("K5830_VXI11_PORTMAPPER_PORT", std::to_string(stack.Sim().PortmapperPort()).c_str(),
               1);
        setenv("K5830_DRIVER_LIBRARY", LiveStack::DriverLibraryPath().c_str(), 1);
        app = CSfpApp::Instance();
    }
    void TearDown() override {
        app->CloseMainWindow();
        unsetenv("K5830_VXI11_PORTMAPPER_PORT");
        unsetenv("K5830_DRIVER_LIBRARY");
        unsetenv("K5830_VISA_LIBRARY");
        unsetenv("K5830_VISA_RESOURCES");
    }

    LiveStack stack{SimArguments(StackTransport::kVxi11)};
    CSfpApp* app = nullptr;
    MessageRecorder recorder;
};

TEST_P(StartupVxi11Test, OpensTheInstrumentBehindTheGateway) {
    app->commandLine = GetParam().commandLine;
    ASSERT_TRUE(app->InitInstance());
    EXPECT_TRUE(recorder.Messages().empty());
    ASSERT_NE(app->mainWnd, nullptr);
    EXPECT_NE(dynamic_cast<CDrvInstrObj*>(app->instrument.get()), nullptr) << "not live";
    EXPECT_EQ(app->instrAddress, GetParam().address);
    EXPECT_EQ(app->instrSlot, GetParam().slot);
    EXPECT_EQ(app->activeColour, kLiveColour);
    EXPECT_STREQ(app->instrument->GetTrigSource(), "IMM");
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StartupVxi11Test,
    ::testing::Values(GatewayStart{"TableRow", "", "VXI0::24", 3},
                      GatewayStart{"Address", "/a tcpip0::127.0.0.1::inst0::instr",
                                   "TCPIP0::127.0.0.1::INST0", kNoSlot}),
    [](const ::testing::TestParamInfo<GatewayStart>& info) { return info.param.what; });

}  // namespace
