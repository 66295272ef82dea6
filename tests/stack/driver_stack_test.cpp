// Our driver library over our VISA library against the simulator: every
// driver function through dlopen, as the program calls them.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "driver_status.h"
#include "live_stack.h"
#include "sim_client.h"
#include "stack_transport.h"
#include "visa_api.h"

namespace {

double Reading(int channel, int scan) { return (channel - 100) + scan / 1000.0; }

// Each test runs over both transports: the simulator reached by its line
// protocol or as a VXI-11 gateway.
class DriverStackTest : public ::testing::TestWithParam<StackTransport> {
protected:
    // Its slow replies are the test's own (--faults).
    explicit DriverStackTest(std::vector<std::string> simArguments = {"--test-time", "3000",
                                                                      "--faults"})
        : stack_(SimArguments(GetParam(), simArguments)) {}
    void SetUp() override {
        ASSERT_EQ(stack_.Error(), "");
        RouteTable(stack_, GetParam());
        session_ = stack_.Open();
        ASSERT_NE(session_, 0u);
    }
    std::string Query(const char* text, int32_t size = 256) {
        std::vector<char> reply(static_cast<size_t>(size), 'x');
        EXPECT_GE(api().cmdString(session_, text, size, reply.data()), 0) << text;
        return reply.data();
    }
    const DriverApi& api() const { return stack_.Api(); }

    LiveStack stack_;
    uint32_t session_ = 0;
};

TEST_P(DriverStackTest, OpensByTableAndSocketAndRefusesWhatIsNotThere) {
    uint32_t socketSession = 0;
    EXPECT_EQ(api().init(stack_.Sim().SocketResource().c_str(), 1, 0, &socketSession), 0);
    EXPECT_NE(socketSession, 0u);
    struct Case {
        std::string resource;
    };
    SimProcess stopped;
    ASSERT_TRUE(stopped.Running());
    stopped.Stop();
    const std::vector<Case> refused = {
        {"VXI0::99::INSTR"},                                                    // not in the table
        {"TCPIP0::127.0.0.1::" + std::to_string(stopped.Port()) + "::SOCKET"},  // nobody listens
        {"TCPIP0::127.0.0.1::INST0::INSTR"},  // no portmapper answers
        {"GARBAGE"},
    };
    setenv("K5830_VXI11_PORTMAPPER_PORT", std::to_string(stopped.Port()).c_str(), 1);
    for (const auto& c : refused) {
        uint32_t session = 77;
        EXPECT_LT(api().init(c.resource.c_str(), 0, 0, &session), 0) << c.resource;
        EXPECT_EQ(session, 0u) << c.resource;
    }
    if (GetParam() ==
        StackTransport::kVxi11) {  // an address as /a gives it, through the portmapper
        setenv("K5830_VXI11_PORTMAPPER_PORT", std::to_string(stack_.Sim().PortmapperPort()).c_str(),
               1);
        uint32_t lan = 0;
        EXPECT_EQ(api().init("TCPIP0::127.0.0.1::INST0::INSTR", 1, 0, &lan), 0);
        EXPECT_NE(lan, 0u);
    }
    unsetenv("K5830_VXI11_PORTMAPPER_PORT");
}

TEST_P(DriverStackTest, ResetFlagSendsReset) {
    uint32_t session = stack_.Open(1);
    ASSERT_NE(session, 0u);
    int32_t done = 0;
    ASSERT_EQ(api().cmdInt32(session, "*OPC?", &done), 0);  // the reset has arrived
    auto lines = stack_.LogLines();
    ASSERT_FALSE(lines.empty());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "*RST");
}

TEST_P(DriverStackTest, QueriesGiveRepliesCutToSizeWithoutLeaking) {
    EXPECT_EQ(Query("*IDN?").rfind("MARROWAY-KELTIC,K5830,", 0), 0u);
    EXPECT_EQ(Query("*IDN?", 10), "MARROWAY-");  // cut to 9 characters and the terminator
    EXPECT_EQ(Query("TRIG:SOUR?"), "IMM");       // the rest of *IDN? did not leak in
    EXPECT_EQ(api().cmd(session_, "TRIG:SOUR BUS"), 0);
    EXPECT_EQ(Query("TRIG:SOUR?"), "BUS");

    int32_t number = 12345;
    EXPECT_EQ(api().cmdInt32(session_, "TRIG:COUNT?", &number), 0);
    EXPECT_EQ(number, 1);
    double real = 0;
    EXPECT_EQ(api().cmdReal64(session_, "TRIG:TIMER?", &real), 0);
    EXPECT_DOUBLE_EQ(real, 0.001);

    // A reply that is not a number: a failure, and the value is left alone.
    number = 12345;
    real = 2.5;
    EXPECT_EQ(api().cmdInt32(session_, "*IDN?", &number), driver_status::kBadReply);
    EXPECT_EQ(api().cmdReal64(session_, "TRIG:SOUR?", &real), driver_status::kBadReply);
    EXPECT_EQ(number, 12345);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(Query("TRIG:SOUR?"), "BUS");

    // A reply many reads long (2000 readings as text) is drained as well.
    ASSERT_EQ(api().cmd(session_, "FORM ASC;SIM:FIFO:FILL 2000"), 0);
    EXPECT_EQ(Query("SENS:DATA:FIFO:ALL?", 14), "1.000000E-03,");
    EXPECT_EQ(Query("TRIG:SOUR?"), "BUS");
}

TEST_P(DriverStackTest, ErrorDetectionReportsQueuedErrorsAndLeavesThemQueued) {
    EXPECT_EQ(api().cmd(session_, "NO:SUCH:HEADER"), 0);  // detection is off at first
    ASSERT_EQ(api().errorQueryDetect(session_, 1), 0);
    EXPECT_EQ(api().cmd(session_, "TRIG:COUNT 99999"), driver_status::kInstrumentError);
    EXPECT_EQ(api().cmd(session_, "TRIG:COUNT 5"),
              driver_status::kInstrumentError);  // still queued

    struct Entry {
        int32_t code;
        const char* message;
    };
    const Entry expected[] = {
        {-113, "Undefined header"}, {-222, "Data out of range"}, {0, "No error"}};
    for (const auto& e : expected) {
        int32_t code = 1;
        char message[512];
        EXPECT_EQ(api().errorQuery(session_, &code, message), 0);
        EXPECT_EQ(code, e.code);
        EXPECT_STREQ(message, e.message);
    }
    EXPECT_EQ(api().cmd(session_, "TRIG:COUNT 5"), 0);
}

TEST_P(DriverStackTest, CvtReadGivesTheScannedChannels) {
    ASSERT_EQ(api().cmd(session_, "ROUT:SEQ:DEF (@100:119)"), 0);
    ASSERT_EQ(api().cmd(session_, "INIT"), 0);
    ASSERT_TRUE(WaitForMeasurementEnd(api(), session_, 2000));
    ASSERT_EQ(api().cmd(session_, "FORM PACK, 64"), 0);
    double readings[10];
    ASSERT_EQ(api().readCvt(session_, 10, 10, readings), 0);
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(readings[i], Reading(100 + i, 1)) << i;
    ASSERT_EQ(api().readCvt(session_, 25, 3, readings), 0);
    EXPECT_DOUBLE_EQ(readings[0], Reading(115, 1));
    EXPECT_DOUBLE_EQ(readings[2], Reading(117, 1));

    EXPECT_EQ(api().readCvt(session_, 505, 10, readings), driver_status::kBadParameter);
    EXPECT_EQ(api().readCvt(session_, 0, 0, readings), driver_status::kBadParameter);
    EXPECT_EQ(api().readCvt(session_, 1, INT32_MAX, readings), driver_status::kBadParameter);
    // Text instead of a block: refused, and the reply does not linger.
    ASSERT_EQ(api().cmd(session_, "FORM ASC"), 0);
    EXPECT_EQ(api().readCvt(session_, 10, 2, readings), driver_status::kBadBlock);
    EXPECT_EQ(Query("TRIG:SOUR?"), "IMM");
}

TEST_P(DriverStackTest, FifoOf2500ReadingsReadsAs1000And1000And500) {
    ASSERT_EQ(api().cmd(session_, "ROUT:SEQ:DEF (@100:109)"), 0);
    ASSERT_EQ(api().cmd(session_, "TRIG:COUNT 250"), 0);
    ASSERT_EQ(api().cmd(session_, "INIT"), 0);
    ASSERT_TRUE(WaitForMeasurementEnd(api(), session_, 5000));
    int32_t count = 0;
    ASSERT_EQ(api().cmdInt32(session_, "SENS:DATA:FIFO:COUN?", &count), 0);
    ASSERT_EQ(count, 2500);
    ASSERT_EQ(api().cmd(session_, "FORM REAL,64"), 0);
    std::vector<double> all;
    for (int32_t part : {1000, 1000, 500}) {
        std::vector<double> buffer(static_cast<size_t>(part), -1);
        int32_t read = 0;
        ASSERT_EQ(api().readFifo(session_, part, part, buffer.data(), &read), 0);
        EXPECT_EQ(read, part);
        all.insert(all.end(), buffer.begin(), buffer.end());
    }
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_DOUBLE_EQ(all[i],
                         Reading(100 + static_cast<int>(i % 10), static_cast<int>(i / 10) + 1))
            << i;
    ASSERT_EQ(api().cmdInt32(session_, "SENS:DATA:FIFO:COUN?", &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_P(DriverStackTest, SlowReplyTimesOutAndTheNextOperationWorks) {
    ASSERT_EQ(api().timeOut(session_, 200), 0);
    ASSERT_EQ(api().cmd(session_, "SIM:DEL 3000"), 0);
    char reply[256];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(api().cmdString(session_, "*IDN?", sizeof reply, reply), VI_ERROR_TMO);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(api().cmd(session_, "SIM:DEL 0"), 0);
    EXPECT_EQ(Query("TRIG:SOUR?"), "IMM");  // not the late *IDN? reply
    EXPECT_EQ(Query("*IDN?").rfind("MARROWAY-KELTIC", 0), 0u);
}

// A stalled instrument answers late, after the time-out and after the
// device clear that followed it gave up; neither its late reply nor the late
// echo of that clear may be taken for the answer to a later query.
TEST_P(DriverStackTest, AStallPastTheTimeOutLeavesRepliesInStep) {
    ASSERT_EQ(api().timeOut(session_, 200), 0);
    ASSERT_EQ(api().errorQueryDetect(session_, 1), 0);  // as the program runs it
    ASSERT_TRUE(stack_.Sim().Suspend());
    char reply[256];
    EXPECT_EQ(api().cmdString(session_, "*IDN?", sizeof reply, reply), VI_ERROR_TMO);
    stack_.Sim().Resume();
    int32_t statusByte = -1;
    EXPECT_EQ(api().cmdInt32(session_, "*STB?", &statusByte), 0);
    EXPECT_EQ(statusByte, 0);
    EXPECT_EQ(Query("*IDN?").rfind("MARROWAY-KELTIC,K5830,", 0), 0u);
    EXPECT_EQ(Query("TRIG:SOUR?"), "IMM");
}

// A reply lost with the link is the call's failure; the next call makes the
// link again (our VISA library) and works.
TEST_P(DriverStackTest, DroppedConnectionFailsTheCallThatLostItsReply) {
    char reply[256];
    EXPECT_EQ(api().cmdString(session_, "*IDN?;:SIM:DROP", sizeof reply, reply),
              VI_ERROR_CONN_LOST);
    EXPECT_EQ(Query("TRIG:SOUR?"), "IMM");
    EXPECT_EQ(api().cmd(session_, "*CLS"), 0);
}

TEST_P(DriverStackTest, DeviceClearCancelsASelfTestWaitingInAnotherThread) {
    ASSERT_EQ(api().timeOut(session_, 30000), 0);
    int32_t status = 1;
    std::atomic<bool> done{false};
    auto start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        int16_t result = 0;
        char message[256];
        status = api().selfTest(session_, &result, message);
        done = true;
    });
    EXPECT_TRUE(stack_.WaitForLogLine("*TST?", 5000));  // the worker is at its read
    EXPECT_TRUE(ClearUntilDone([&] { EXPECT_EQ(api().dcl(session_), 0); }, done));
    worker.join();
    EXPECT_EQ(status, VI_ERROR_ABORT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
    EXPECT_EQ(api().cmd(session_, "*RST"), 0);
    EXPECT_EQ(Query("TRIG:SOUR?"), "IMM");  // no late self-test reply
}

class QuickSelfTest : public DriverStackTest {
protected:
    QuickSelfTest() : DriverStackTest({"--test-time", "50", "--test-result", "3"}) {}
};

TEST_P(QuickSelfTest, SelfTestAndRevisions) {
    int16_t result = 0;
    char message[256];
    ASSERT_EQ(api().selfTest(session_, &result, message), 0);
    EXPECT_EQ(result, 3);
    EXPECT_STREQ(message, "Self test failed with code 3.");
    char driverRevision[256], firmware[256];
    ASSERT_EQ(api().revisionQuery(session_, driverRevision, firmware), 0);
    EXPECT_STRNE(driverRevision, "");
    EXPECT_STREQ(firmware, "A.01.02");
}

TEST_P(DriverStackTest, AlgorithmDownloadFromTextAndFile) {
    const std::string text = "/**/ if (first_loop) O1 = 0;\n O1 = I100;\n";
    const std::string path = stack_.Directory() + "/alg1.alg";
    std::ofstream(path) << "/* from a file */\nO2 = I101;\n";
    ASSERT_EQ(api().downloadAlg(session_, "ALG1", 0, text.c_str()), 0);
    ASSERT_EQ(api().downloadAlg(session_, "ALG2", 512, path.c_str()), 0);
    for (const std::string& unreadable : {std::string("/no/such/file.alg"), stack_.Directory()})
        EXPECT_EQ(api().downloadAlg(session_, "ALG3", 0, unreadable.c_str()),
                  driver_status::kUnreadableFile)
            << unreadable;
    EXPECT_EQ(api().downloadAlg(session_, "BAD'NAME", 0, text.c_str()),
              driver_status::kBadParameter);
    std::remove(path.c_str());

    EXPECT_EQ(Query("ALG:CAT?"), "'ALG1','ALG2'");
    std::string log;
    for (const auto& line : stack_.LogLines()) log += line + "\n";
    EXPECT_NE(log.find("ALG:DEF 'ALG1',#" + std::to_string(std::to_string(text.size()).size()) +
                       std::to_string(text.size()) + text),
              std::string::npos);
    EXPECT_NE(log.find("ALG:DEF 'ALG2',512,#"), std::string::npos);

    const double values[3] = {1.5, -2, 1e10};
    ASSERT_EQ(api().algArray(session_, "ALG1", "GAINS", values, 3), 0);
    EXPECT_EQ(api().algArray(session_, "ALG1", "GAINS", values, 0), driver_status::kBadParameter);
    ASSERT_EQ(api().errorQueryDetect(session_, 1), 0);
    EXPECT_EQ(api().cmd(session_, "ALG:SCAL 'ALG1','K',2.5"), 0);
    EXPECT_EQ(Query("ALG:SCAL? 'ALG1','K'"), "2.5");
}

// An algorithm past the instrument's algorithm memory (16 MiB once its breaks
// are LF) is refused with a status before it is read whole or sent: a huge
// sparse file costs nothing. A file of CR CR LF breaks is measured by its LF
// text.
TEST_P(DriverStackTest, AlgorithmsPastTheAlgorithmMemoryAreRefusedUnsent) {
    constexpr size_t kMemory = 16u << 20;
    struct Case {
        const char* name;
        uint64_t sparseBytes;  // a file of that size holding nothing, or
        std::string bytes;     // a file of these bytes, or with the marker a text
        int32_t status;
    };
    std::string savedLines;
    for (size_t i = 0; i < kMemory / 4; ++i) savedLines += "ab\r\r\n";  // 20 MiB, 12 as LF
    const std::vector<Case> cases = {
        {"HUGE", uint64_t{40} << 30, "", driver_status::kAlgorithmTooLarge},
        {"LONGFILE", 0, std::string(kMemory + 1, 'x'), driver_status::kAlgorithmTooLarge},
        {"LONGTEXT", 0, "/**/" + std::string(kMemory, 'x'), driver_status::kAlgorithmTooLarge},
        {"SAVED", 0, savedLines, 0},
    };
    // Sending 12 MiB takes seconds under a sanitizer on a loaded machine.
    ASSERT_EQ(api().timeOut(session_, 120000), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = stack_.Directory() + "/" + c.name + ".alg";
        if (c.sparseBytes) {
            const int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.sparseBytes)), 0);
            close(fd);
        } else if (c.bytes.rfind("/**/", 0) == 0) {
            source = c.bytes;
        } else {
            std::ofstream(source, std::ios::binary) << c.bytes;
        }
        EXPECT_EQ(api().downloadAlg(session_, c.name, 0, source.c_str()), c.status);
        if (source[0] == '/' && source[1] != '*') std::remove(source.c_str());
    }
    EXPECT_EQ(Query("ALG:CAT?"), "'SAVED'");
}

// A file saved by the program (CR CR LF), a DOS file (CR LF) and a Unix file
// (LF) are one algorithm to the instrument: each line ends in one LF.
TEST_P(DriverStackTest, AlgorithmFilesOfEveryLineBreakGiveTheSameSource) {
    const std::string a = "/* gain */ O1 = I100 * K;", b = std::string(300, 'x') + ";";
    struct Case {
        const char* name;
        std::string bytes;
        std::string source;
    };
    const std::vector<Case> cases = {
        {"SAVED", a + "\r\r\n" + b + "\r\r\n", a + "\n" + b + "\n"},
        {"DOS", a + "\r\n" + b + "\r\n", a + "\n" + b + "\n"},
        {"UNIX", a + "\n" + b + "\n", a + "\n" + b + "\n"},
        {"NOEND", a + "\r\r\n" + b, a + "\n" + b},
        {"LONECR", a + "\r" + b, a + "\r" + b},  // no line break: left as it is
    };
    SimClient reader(stack_.Sim().Port());
    ASSERT_TRUE(reader.Connected());
    for (const auto& c : cases) {
        const std::string path = stack_.Directory() + "/" + c.name + ".alg";
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_EQ(api().downloadAlg(session_, c.name, 0, path.c_str()), 0) << c.name;
        std::remove(path.c_str());
        Query("*OPC?");  // the simulator has taken the download before the other client asks
        std::string source;
        EXPECT_TRUE(reader.AskBlock(std::string("ALG:DEF? '") + c.name + "'", &source)) << c.name;
        EXPECT_EQ(source, c.source) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, DriverStackTest,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);
INSTANTIATE_TEST_SUITE_P(Transports, QuickSelfTest,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);

TEST(DriverMessages, EveryStatusOfTheStackHasAText) {
    LiveStack stack;
    ASSERT_EQ(stack.Error(), "");
    const int32_t statuses[] = {0,
                                driver_status::kInvalidSession,
                                driver_status::kNoVisaLibrary,
                                driver_status::kBadReply,
                                driver_status::kBadBlock,
                                driver_status::kBadParameter,
                                driver_status::kUnreadableFile,
                                driver_status::kInstrumentError,
                                driver_status::kNotThisInstrument,
                                VI_ERROR_TMO,
                                VI_ERROR_CONN_LOST,
                                VI_ERROR_RSRC_NFOUND,
                                VI_ERROR_ABORT,
                                VI_ERROR_INV_OBJECT,
                                VI_ERROR_RSRC_LOCKED,  // from a vendor VISA
                                VI_ERROR_RSRC_BUSY,
                                VI_ERROR_NLISTENERS,
                                VI_ERROR_LIBRARY_NFOUND,
                                VI_SUCCESS_DEV_NPRESENT};
    for (int32_t status : statuses) {
        char message[256] = "";
        EXPECT_EQ(stack.Api().errorMessage(0, status, message), 0) << std::hex << status;
        EXPECT_GT(std::strlen(message), 10u) << std::hex << status;
    }
    char message[256];
    EXPECT_LT(stack.Api().errorMessage(0, static_cast<int32_t>(0xBFFF7777u), message), 0);
    char reply[16];
    EXPECT_EQ(stack.Api().cmdString(4242, "*IDN?", sizeof reply, reply),
              driver_status::kInvalidSession);
}

}  // namespace
