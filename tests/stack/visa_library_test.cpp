// Our VISA library loaded with dlopen: the resource table, the search, the
// attributes, reads with their terminations, time-outs and lost connections.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "live_stack.h"
#include "platform/shared_library.h"
#include "stack_transport.h"
#include "visa_api.h"

namespace {

// Each test runs over both transports: the table names the simulator by its
// line protocol port or as a VXI-11 gateway.
class VisaLibraryTest : public ::testing::TestWithParam<StackTransport> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Running()) << sim_.Error();
        ASSERT_TRUE(library_.Load(LiveStack::VisaLibraryPath())) << library_.Error();
        ASSERT_TRUE(visa_.Bind([this](const char* name) { return library_.Symbol(name); }));
        stopped_.Stop();
        table_ = std::string(tmpDir_) + "/resources.txt";
        const StackTransport t = GetParam();
        std::ofstream(table_) << "# instruments of this test\n"
                              << TableLine(sim_, t, "VXI0::24::INSTR",
                                           "intf=2 manf=4095 model=965 slot=3")
                              << "\n"
                              << "   \n"
                              << TableLine(sim_, t, "GPIB0::9::INSTR", "intf=1")
                              << "  # a comment\n"
                              << "BROKEN::INSTR intf=2\n"  // no tcp= field: skipped
                              << TableLine(stopped_, t, "VXI0::30::INSTR", "intf=2") << "\n";
        setenv("K5830_VISA_RESOURCES", table_.c_str(), 1);
        // TCPIP INSTR names ask the simulator's own portmapper.
        setenv("K5830_VXI11_PORTMAPPER_PORT", std::to_string(sim_.PortmapperPort()).c_str(), 1);
        ASSERT_EQ(visa_.openDefaultRM(&rm_), VI_SUCCESS);
    }
    void TearDown() override {
        if (rm_) visa_.close(rm_);
        std::remove(table_.c_str());
        rmdir(tmpDir_);
        unsetenv("K5830_VXI11_PORTMAPPER_PORT");
    }
    bool Vxi11() const { return GetParam() == StackTransport::kVxi11; }
    ViSession Open(const std::string& name) {
        ViSession vi = 0;
        EXPECT_EQ(visa_.open(rm_, name.c_str(), 0, 0, &vi), VI_SUCCESS) << name;
        return vi;
    }
    ViStatus Write(ViSession vi, const std::string& text) {
        ViUInt32 written = 0;
        return visa_.write(vi, reinterpret_cast<const ViByte*>(text.data()),
                           static_cast<ViUInt32>(text.size()), &written);
    }
    ViStatus Read(ViSession vi, ViUInt32 count, std::string* text) {
        std::string buffer(count, '\0');
        ViUInt32 got = 0;
        ViStatus status = visa_.read(vi, reinterpret_cast<ViByte*>(&buffer[0]), count, &got);
        *text = buffer.substr(0, got);
        return status;
    }

    SimProcess sim_{SimArguments(GetParam(), {"--faults"})};  // its silence is the test's own
    SimProcess stopped_{SimArguments(GetParam())};
    char tmpDir_[32] = "/tmp/k5830-visa-XXXXXX";
    const char* made_ = mkdtemp(tmpDir_);
    std::string table_;
    SharedLibrary library_;
    VisaFunctions visa_;
    ViSession rm_ = 0;
};

TEST_P(VisaLibraryTest, SearchListsTheTableInFileOrder) {
    struct Case {
        const char* expression;
        std::vector<std::string> found;
    };
    const std::vector<Case> cases = {
        {"?*INSTR", {"VXI0::24::INSTR", "GPIB0::9::INSTR", "VXI0::30::INSTR"}},
        {"VXI?*", {"VXI0::24::INSTR", "VXI0::30::INSTR"}},
        {"gpib[0-9]::?*", {"GPIB0::9::INSTR"}},
        {"ASRL?*INSTR", {}},
    };
    for (const auto& c : cases) {
        ViFindList list = 0;
        ViUInt32 count = 99;
        char name[VI_FIND_BUFLEN] = "";
        ViStatus status = visa_.findRsrc(rm_, c.expression, &list, &count, name);
        std::vector<std::string> found;
        if (status == VI_SUCCESS) {
            found.push_back(name);
            while (visa_.findNext(list, name) == VI_SUCCESS) found.push_back(name);
            EXPECT_EQ(visa_.findNext(list, name), VI_ERROR_RSRC_NFOUND);
            EXPECT_EQ(visa_.close(list), VI_SUCCESS);
        } else {
            EXPECT_EQ(status, VI_ERROR_RSRC_NFOUND) << c.expression;
            EXPECT_EQ(count, 0u);
        }
        EXPECT_EQ(found, c.found) << c.expression;
        if (status == VI_SUCCESS) {
            EXPECT_EQ(count, c.found.size()) << c.expression;
        }
    }
}

TEST_P(VisaLibraryTest, AttributesComeFromTheTable) {
    ViSession vxi = Open("vxi0::24::instr");  // names match in any case
    ViSession gpib = Open("GPIB0::9::INSTR");
    ViSession socket = Open(sim_.SocketResource());
    struct Case {
        ViSession session;
        ViAttr attribute;
        ViStatus status;
        int value;
    };
    const std::vector<Case> cases = {
        {vxi, VI_ATTR_INTF_TYPE, VI_SUCCESS, 2},     {vxi, VI_ATTR_MANF_ID, VI_SUCCESS, 4095},
        {vxi, VI_ATTR_MODEL_CODE, VI_SUCCESS, 965},  {vxi, VI_ATTR_SLOT, VI_SUCCESS, 3},
        {gpib, VI_ATTR_INTF_TYPE, VI_SUCCESS, 1},    {gpib, VI_ATTR_MANF_ID, VI_ERROR_NSUP_ATTR, 0},
        {gpib, VI_ATTR_SLOT, VI_ERROR_NSUP_ATTR, 0}, {socket, VI_ATTR_INTF_TYPE, VI_SUCCESS, 6},
        {vxi, 0x3FFF0FFF, VI_ERROR_NSUP_ATTR, 0},
    };
    for (const auto& c : cases) {
        ViUInt16 value = 0;
        EXPECT_EQ(visa_.getAttribute(c.session, c.attribute, &value), c.status)
            << std::hex << c.attribute;
        if (c.status == VI_SUCCESS) {
            EXPECT_EQ(value, c.value) << std::hex << c.attribute;
        }
    }
    if (Vxi11()) {  // a name without a table, as /a upper-cases it: VXI-11 through the portmapper
        ViSession lan = Open("TCPIP0::127.0.0.1::INST0::INSTR");
        ViUInt16 type = 0;
        EXPECT_EQ(visa_.getAttribute(lan, VI_ATTR_INTF_TYPE, &type), VI_SUCCESS);
        EXPECT_EQ(type, VI_INTF_TCPIP);
        EXPECT_EQ(Write(lan, "TRIG:SOUR?"), VI_SUCCESS);
        std::string text;
        EXPECT_EQ(Read(lan, 100, &text), VI_SUCCESS);
        EXPECT_EQ(text, "IMM\n");
        EXPECT_EQ(visa_.close(lan), VI_SUCCESS);
    }
    ViUInt32 timeout = 0;
    EXPECT_EQ(visa_.setAttribute(vxi, VI_ATTR_TMO_VALUE, 1234), VI_SUCCESS);
    EXPECT_EQ(visa_.getAttribute(vxi, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    EXPECT_EQ(timeout, 1234u);
    EXPECT_EQ(visa_.setAttribute(vxi, VI_ATTR_MANF_ID, 1), VI_ERROR_ATTR_READONLY);
    for (ViSession s : {vxi, gpib, socket}) EXPECT_EQ(visa_.close(s), VI_SUCCESS);
    EXPECT_EQ(visa_.close(vxi), VI_ERROR_INV_OBJECT);
}

TEST_P(VisaLibraryTest, OpenFailsForUnknownOrUnreachableResources) {
    const std::vector<std::string> names = {
        "VXI0::99::INSTR", "VXI0::30::INSTR", "BROKEN::INSTR",
        "TCPIP0::127.0.0.1::" + std::to_string(stopped_.Port()) + "::SOCKET",
        "TCPIP0::127.0.0.1::notaport::SOCKET"};
    for (const auto& name : names) {
        ViSession vi = 55;
        EXPECT_EQ(visa_.open(rm_, name.c_str(), 0, 0, &vi), VI_ERROR_RSRC_NFOUND) << name;
        EXPECT_EQ(vi, 0u) << name;
    }
}

TEST_P(VisaLibraryTest, ReadsEndAtTheirTermination) {
    ViSession instr = Open("VXI0::24::INSTR");
    ViSession socket = Open(sim_.SocketResource());
    std::string text;
    // A table resource ends a message at its newline (the END of the message).
    ASSERT_EQ(Write(instr, "TRIG:SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(instr, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text, "IMM\n");
    ASSERT_EQ(Write(instr, "TRIG:SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(instr, 2, &text), VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(text, "IM");
    EXPECT_EQ(Read(instr, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text, "M\n");
    // A write ends its message (END on the last byte) unless told otherwise.
    ASSERT_EQ(Write(instr, "*IDN?"), VI_SUCCESS);
    EXPECT_EQ(Read(instr, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text.rfind("MARROWAY-KELTIC,K5830", 0), 0u);
    ASSERT_EQ(visa_.setAttribute(instr, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    ASSERT_EQ(Write(instr, "TRIG:"), VI_SUCCESS);
    ASSERT_EQ(Write(instr, "SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(instr, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text, "IMM\n");
    // A socket stops at the termination character only when told to.
    ASSERT_EQ(visa_.setAttribute(socket, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
    ASSERT_EQ(Write(socket, "TRIG:SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(socket, 100, &text), VI_ERROR_TMO);
    EXPECT_EQ(text, "IMM\n");
    ASSERT_EQ(visa_.setAttribute(socket, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    ASSERT_EQ(Write(socket, "TRIG:SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(socket, 100, &text), VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(text, "IMM\n");
}

TEST_P(VisaLibraryTest, SilenceTimesOutAndADroppedLinkIsMadeAgainByTheNextWrite) {
    ViSession vi = Open("VXI0::24::INSTR");
    ASSERT_EQ(visa_.setAttribute(vi, VI_ATTR_TMO_VALUE, 150), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "SIM:SIL ON;*IDN?\n"), VI_SUCCESS);
    std::string text;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(vi, 100, &text), VI_ERROR_TMO);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(140));
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
    EXPECT_EQ(visa_.clear(vi), VI_SUCCESS);  // the clear still gets through
    // The reply goes with the link: an error, and nothing of it comes later.
    ASSERT_EQ(Write(vi, "SIM:SIL OFF;:*IDN?;:SIM:DROP\n"), VI_SUCCESS);
    EXPECT_EQ(Read(vi, 100, &text), VI_ERROR_CONN_LOST);
    EXPECT_EQ(Read(vi, 100, &text), VI_ERROR_CONN_LOST);
    // The next write makes the link again, and replies are in step.
    ASSERT_EQ(Write(vi, "TRIG:SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(vi, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text, "IMM\n");
    // So does a device clear, which writes too.
    ASSERT_EQ(Write(vi, "SIM:DROP\n"), VI_SUCCESS);
    EXPECT_EQ(Read(vi, 100, &text), VI_ERROR_CONN_LOST);
    EXPECT_EQ(visa_.clear(vi), VI_SUCCESS);
    ASSERT_EQ(Write(vi, "TRIG:SOUR?\n"), VI_SUCCESS);
    EXPECT_EQ(Read(vi, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text, "IMM\n");
    EXPECT_EQ(visa_.close(vi), VI_SUCCESS);
}

// The status byte: a serial poll over VXI-11, *STB? over the line protocol.
TEST_P(VisaLibraryTest, TheStatusByteTellsOfAQueuedError) {
    auto readStb = reinterpret_cast<ViReadSTBFn>(library_.Symbol("viReadSTB"));
    ASSERT_NE(readStb, nullptr);
    ViSession vi = Open("VXI0::24::INSTR");
    ViUInt16 stb = 0xFFFF;
    ASSERT_EQ(Write(vi, "*CLS"), VI_SUCCESS);
    EXPECT_EQ(readStb(vi, &stb), VI_SUCCESS);
    EXPECT_EQ(stb, 0);
    ASSERT_EQ(Write(vi, "NO:SUCH:COMMAND"), VI_SUCCESS);
    EXPECT_EQ(readStb(vi, &stb), VI_SUCCESS);
    EXPECT_EQ(stb, 4);  // the error queue holds an entry
    ASSERT_EQ(Write(vi, "TRIG:SOUR?"), VI_SUCCESS);
    std::string text;
    EXPECT_EQ(Read(vi, 100, &text), VI_SUCCESS);
    EXPECT_EQ(text, "IMM\n");  // the poll took no reply's place
    EXPECT_EQ(readStb(vi, nullptr), VI_ERROR_USER_BUF);
    EXPECT_EQ(visa_.close(vi), VI_SUCCESS);
    EXPECT_EQ(readStb(vi, &stb), VI_ERROR_INV_OBJECT);
}

// A clear that gives up while the instrument is stalled still stands: once
// the instrument goes on, reads discard everything up to its echo. Switched
// off and on again on its port instead, the instrument is away for writes
// meanwhile, and the first write after it is back reaches it, the echo
// awaited on the old link forgotten. Over VXI-11 the write waits for the
// instrument to take it, so it times out as well; its late replies are
// passed over by their call numbers.
TEST_P(VisaLibraryTest, AClearThatTimedOutLetsNoLateReplyThrough) {
    struct Case {
        const char* what;
        bool restart;
    };
    const Case cases[] = {{"the instrument goes on", false},
                          {"the instrument is switched off and on", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViSession vi = Open("VXI0::24::INSTR");
        ASSERT_EQ(visa_.setAttribute(vi, VI_ATTR_TMO_VALUE, 150), VI_SUCCESS);
        ASSERT_TRUE(sim_.Suspend());
        ASSERT_EQ(Write(vi, "*IDN?\n"), Vxi11() ? VI_ERROR_TMO : VI_SUCCESS);
        std::string text;
        EXPECT_EQ(Read(vi, 100, &text), VI_ERROR_TMO);
        EXPECT_EQ(visa_.clear(vi), VI_ERROR_TMO);
        if (c.restart) {
            sim_.Stop();
            EXPECT_EQ(Read(vi, 100, &text), VI_ERROR_CONN_LOST);
            EXPECT_EQ(Write(vi, "*IDN?\n"), VI_ERROR_CONN_LOST);  // nobody listens on the port
            ASSERT_TRUE(sim_.Restart()) << sim_.Error();
        } else {
            sim_.Resume();
        }
        ASSERT_EQ(visa_.setAttribute(vi, VI_ATTR_TMO_VALUE, 5000), VI_SUCCESS);
        ASSERT_EQ(Write(vi, "TRIG:SOUR?\n"), VI_SUCCESS);
        EXPECT_EQ(Read(vi, 100, &text), VI_SUCCESS);
        EXPECT_EQ(text, "IMM\n");  // neither the late identity nor the late echo
        EXPECT_EQ(visa_.close(vi), VI_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, VisaLibraryTest,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);

// The self-test cancel: a read waits for a reply that a stopped instrument
// will not give for the read's whole time-out. A device clear from another
// thread ends that read (it fails) and does not wait behind it; the clear
// itself gives up within its own time, and the instrument answers again once
// it goes on. Over VXI-11 the cancel is an abort, which a stopped gateway
// does not answer either: the link is given up and made again by the next
// write.
class VisaCrossThreadClear : public ::testing::TestWithParam<StackTransport> {};

TEST_P(VisaCrossThreadClear, AClearEndsAReadWaitingOnAStoppedInstrument) {
    constexpr ViUInt32 kReadTimeoutMs = 30000;
    LiveStack stack(SimArguments(GetParam(), {"--test-time", "60000"}));
    ASSERT_EQ(stack.Error(), "");
    RouteTable(stack, GetParam());
    SharedLibrary library;
    VisaFunctions visa;
    ASSERT_TRUE(library.Load(LiveStack::VisaLibraryPath())) << library.Error();
    ASSERT_TRUE(visa.Bind([&library](const char* name) { return library.Symbol(name); }));
    ViSession rm = 0, vi = 0;
    ASSERT_EQ(visa.openDefaultRM(&rm), VI_SUCCESS);
    ASSERT_EQ(visa.open(rm, LiveStack::kResource, 0, 0, &vi), VI_SUCCESS);
    ASSERT_EQ(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, kReadTimeoutMs), VI_SUCCESS);
    ViUInt32 written = 0;
    ASSERT_EQ(visa.write(vi, reinterpret_cast<const ViByte*>("*TST?"), 5, &written), VI_SUCCESS);
    std::atomic<bool> done{false};
    ViStatus readStatus = VI_SUCCESS;
    const auto start = std::chrono::steady_clock::now();
    std::thread reader([&] {
        ViByte reply[100];
        ViUInt32 got = 0;
        readStatus = visa.read(vi, reply, sizeof reply, &got);
        done = true;
    });
    EXPECT_TRUE(stack.WaitForLogLine("*TST?", 5000));
    ASSERT_TRUE(stack.Sim().Suspend());
    ViStatus clearStatus = VI_SUCCESS;
    EXPECT_TRUE(ClearUntilDone([&] { clearStatus = visa.clear(vi); }, done));
    reader.join();
    const auto waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count();
    EXPECT_EQ(readStatus, VI_ERROR_ABORT);
    EXPECT_EQ(clearStatus, VI_ERROR_TMO);  // the stopped instrument never confirmed it
    EXPECT_LT(waitedMs, kReadTimeoutMs / 2);
    ASSERT_TRUE(stack.Sim().Resume());
    const std::string query = "TRIG:SOUR?";
    ASSERT_EQ(visa.write(vi, reinterpret_cast<const ViByte*>(query.data()),
                         static_cast<ViUInt32>(query.size()), &written),
              VI_SUCCESS);
    char reply[100] = "";
    ViUInt32 got = 0;
    EXPECT_EQ(visa.read(vi, reinterpret_cast<ViByte*>(reply), sizeof reply, &got), VI_SUCCESS);
    EXPECT_EQ(std::string(reply, got), "IMM\n");  // neither the self test's reply nor the echo
    EXPECT_EQ(visa.close(vi), VI_SUCCESS);
    EXPECT_EQ(visa.close(rm), VI_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Transports, VisaCrossThreadClear,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);

}  // namespace
