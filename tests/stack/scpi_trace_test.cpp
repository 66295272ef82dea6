// The SCPI trace of a short live session: our driver and VISA libraries
// against the simulator, with K5830_TRACE naming a file before the driver's
// first call in this process.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "live_stack.h"

namespace {

using Lines = std::vector<std::string>;

// The trace's lines without their time stamps and durations, which are
// checked for their form only.
Lines TraceCalls(const std::string& path) {
    static const std::regex line(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} (.*) took \d+\.\d{3} ms$)");
    std::ifstream file(path);
    Lines calls;
    std::string text;
    while (std::getline(file, text)) {
        if (text.rfind("# ", 0) == 0) continue;  // where a process starts
        std::smatch match;
        EXPECT_TRUE(std::regex_match(text, match, line)) << text;
        calls.push_back(match.size() > 1 ? match[1].str() : text);
    }
    return calls;
}

// Every text the trace says was sent, in order.
Lines SentTexts(const Lines& calls) {
    static const std::regex sent(R"re( sent "((?:[^"\\]|\\.)*)")re");
    Lines texts;
    for (const std::string& call : calls)
        for (std::sregex_iterator it(call.begin(), call.end(), sent), end; it != end; ++it)
            texts.push_back((*it)[1].str());
    return texts;
}

TEST(ScpiTrace, ShortLiveSessionHoldsEveryTextAndReplyInOrder) {
    char folder[] = "/tmp/k5830-trace-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/scpi.log";
    setenv("K5830_TRACE", path.c_str(), 1);
    LiveStack stack;
    ASSERT_EQ(stack.Error(), "");
    const DriverApi& api = stack.Api();
    const uint32_t session = stack.Open();
    ASSERT_NE(session, 0u);

    char reply[256] = {};
    int32_t code = 0;
    char message[512] = {};
    double readings[2] = {};
    const double values[] = {1.5, -2, 0.25};
    EXPECT_EQ(api.errorQueryDetect(session, 1), 0);
    EXPECT_EQ(api.cmd(session, "*RST"), 0);
    EXPECT_EQ(api.cmd(session, "TRIG:SOUR BUS"), 0);
    EXPECT_EQ(api.cmdString(session, "TRIG:SOUR?", sizeof reply, reply), 0);
    EXPECT_LT(api.cmd(session, "BOGUS:HEADER"), 0);
    EXPECT_EQ(api.errorQuery(session, &code, message), 0);
    EXPECT_EQ(api.cmd(session, "FORM PACK, 64"), 0);
    EXPECT_EQ(api.readCvt(session, 10, 2, readings), 0);
    EXPECT_LT(api.algArray(session, "alg1", "gain", values, 3), 0);  // no such algorithm
    EXPECT_EQ(api.errorQuery(session, &code, message), 0);
    EXPECT_EQ(api.timeOut(session, 1500), 0);
    unsetenv("K5830_TRACE");

    const std::string visa = "over VISA " + LiveStack::VisaLibraryPath() +
                             " (named by K5830_VISA_LIBRARY) session " + std::to_string(session);
    const Lines expected = {
        "kvd5830_init \"VXI0::24::INSTR\" id query 0 reset 0 " + visa + " status 0",
        "kvd5830_errorQueryDetect on status 0",
        "kvd5830_cmd sent \"*RST\" sent \"*STB?\" reply \"0\" status 0",
        "kvd5830_cmd sent \"TRIG:SOUR BUS\" sent \"*STB?\" reply \"0\" status 0",
        "kvd5830_cmdString_Q sent \"TRIG:SOUR?\" reply \"BUS\" sent \"*STB?\" reply \"0\" status 0",
        "kvd5830_cmd sent \"BOGUS:HEADER\" sent \"*STB?\" reply \"4\" status 0xBFFC0D07 (The "
        "instrument has errors in its error queue.)",
        "kvd5830_error_query sent \"SYST:ERR?\" reply \"-113,\\\"Undefined header\\\"\" status 0",
        "kvd5830_cmd sent \"FORM PACK, 64\" sent \"*STB?\" reply \"0\" status 0",
        "kvd5830_readCVT_Q sent \"SENS:DATA:CVT? (@10:11)\" reply <block of 16 bytes: 9.91e+37, "
        "9.91e+37> sent \"*STB?\" reply \"0\" status 0",
        "kvd5830_algArray sent \"ALG:ARR 'alg1','gain',#224<block of 24 bytes: 1.5, -2, 0.25>\" "
        "sent \"*STB?\" reply \"4\" status 0xBFFC0D07 (The instrument has errors in its error "
        "queue.)",
        "kvd5830_error_query sent \"SYST:ERR?\" reply \"-224,\\\"Illegal parameter value; no "
        "algorithm ALG1\\\"\" status 0",
        "kvd5830_timeOut 1500 ms status 0",
    };
    // The trace's writer thread puts the lines in the file a moment later.
    Lines calls;
    for (int i = 0; i < 5000 && (calls = TraceCalls(path)).size() < expected.size(); ++i)
        usleep(1000);
    EXPECT_EQ(calls, expected);

    // Tracing changed nothing the instrument received: it got what the trace
    // says was sent, in the same order (blocks aside, which the trace cuts).
    Lines received = stack.LogLines();
    Lines sent = SentTexts(calls);
    ASSERT_EQ(received.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        const size_t block = sent[i].find("<block");
        if (block == std::string::npos)
            EXPECT_EQ(received[i], sent[i]);
        else
            EXPECT_EQ(received[i].substr(0, block), sent[i].substr(0, block));
    }
    std::remove(path.c_str());
    rmdir(folder);
}

}  // namespace
