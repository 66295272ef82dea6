// Our driver over our VISA library against an instrument that answers badly
// on purpose: every call ends within its time-out, and what is left of a bad
// answer is never taken for the reply to a later query.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "hostile_instrument.h"
#include "live_stack.h"
#include "platform/shared_library.h"
#include "visa_api.h"

namespace {

constexpr int32_t kTimeoutMs = 200;
constexpr int kAwaitMs = 5000;
constexpr const char* kTableResource = "HOSTILE0::1::INSTR";
constexpr const char* kIdentity = "HOSTILE,K1,0,1.0";

using Reply = HostileInstrument::Reply;

enum class Op { kCommand, kQuery, kClear, kAwait };

struct Step {
    Op op;
    std::string text;  // the command or query, or the line whose answer is awaited
    int32_t status = 0;
    std::string reply = "";  // what a query gives
    int32_t size = 256;      // the reply buffer of a query
    bool socketToo = true;   // also over a TCPIP SOCKET resource
};

struct Case {
    const char* name;
    HostileInstrument::Script script;
    std::vector<Step> steps;
    bool socketToo = true;  // also over a TCPIP SOCKET resource
};

// Answers from a list of (line, reply bytes); other lines get nothing.
HostileInstrument::Script Answers(std::vector<std::pair<std::string, std::string>> answers) {
    return {[answers](const std::string& line) {
        for (const auto& a : answers)
            if (a.first == line) return Reply{a.second};
        return Reply{};
    }};
}

std::string LongBlockPayload() {
    std::string payload;
    while (payload.size() < 5000) payload += "line\n";
    return payload;
}

// Answers "*IDN?", and a device clear with bytes that never end.
HostileInstrument::Script StreamOnClear() {
    HostileInstrument::Script script;
    script.answer = [](const std::string& line) {
        if (line.compare(0, 4, "&DCL") == 0) return Reply{"", true};
        return line == "*IDN?" ? Reply{std::string(kIdentity) + "\n"} : Reply{};
    };
    script.echoClear = false;
    return script;
}

std::vector<Case> Cases() {
    const std::string idn = std::string(kIdentity) + "\n";
    const std::string longBlock = "#45000" + LongBlockPayload();
    std::vector<Case> cases;

    HostileInstrument::Script endless;
    endless.answer = [](const std::string& line) {
        return line == "*IDN?" ? Reply{"MARROWAY", true} : Reply{};
    };
    endless.echoClear = false;
    cases.push_back({"a reply that never ends",
                     endless,
                     {{Op::kQuery, "*IDN?", VI_ERROR_TMO},
                      // a socket's clear ends at any pause in the stream
                      {Op::kClear, "", VI_ERROR_TMO, "", 256, false},
                      {Op::kQuery, "TRIG:SOUR?", VI_ERROR_TMO}}});

    cases.push_back({"a device clear answered by a stream",
                     StreamOnClear(),
                     {{Op::kQuery, "*IDN?", 0, kIdentity},
                      {Op::kClear, "", VI_ERROR_TMO},
                      {Op::kQuery, "*IDN?", VI_ERROR_TMO}},
                     false});  // a socket's clear sends nothing

    cases.push_back({"a block reply to a text query",
                     Answers({{"ALG:DEF? 'A1'", "#216line one\nline 2\n\n"},
                              {"ALG:DEF? 'A2';:TRIG:SOUR?", "#13a\nb;IMM\n"},
                              {"ALG:DEF? 'A3'", longBlock + "\n"},
                              {"TRIG:SOUR?", "IMM\n"}}),
                     {{Op::kQuery, "ALG:DEF? 'A1'", 0, "#216line one\nline 2\n"},
                      {Op::kQuery, "TRIG:SOUR?", 0, "IMM"},
                      {Op::kQuery, "ALG:DEF? 'A1'", 0, "#216lin", 8},
                      {Op::kQuery, "TRIG:SOUR?", 0, "IMM"},
                      {Op::kQuery, "ALG:DEF? 'A2';:TRIG:SOUR?", 0, "#13a\nb;IMM"},
                      {Op::kQuery, "ALG:DEF? 'A3'", 0, longBlock.substr(0, 255)},
                      {Op::kQuery, "TRIG:SOUR?", 0, "IMM"}}});

    cases.push_back({"replies nobody asked for",
                     Answers({{"TRIG:SOUR?", "IMM\n"}, {"*STB?", "0\nSTALE\n"}, {"*IDN?", idn}}),
                     {{Op::kCommand, "TRIG:SOUR?"},  // a query sent as a command
                      {Op::kAwait, "TRIG:SOUR?"},
                      {Op::kQuery, "*IDN?", 0, kIdentity},
                      {Op::kQuery, "*STB?", 0, "0"},  // one line more than asked
                      {Op::kQuery, "*IDN?", 0, kIdentity}}});
    return cases;
}

class HostileInstrumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mkdtemp(directory_), nullptr);
        table_ = std::string(directory_) + "/resources.txt";
        setenv("K5830_VISA_RESOURCES", table_.c_str(), 1);
        ASSERT_EQ(LoadDriverApi(&library_, &api_), "");
    }
    void TearDown() override {
        std::remove(table_.c_str());
        rmdir(directory_);
    }

    // Names the server in the table as kTableResource.
    void WriteTable(const HostileInstrument& server) {
        std::ofstream(table_) << kTableResource << " tcp=127.0.0.1:" << server.Port() << "\n";
    }

    void RunSteps(const std::vector<Step>& steps, bool socket, uint32_t session,
                  HostileInstrument& server) {
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            if (socket && !s.socketToo) continue;
            SCOPED_TRACE("step " + std::to_string(i + 1) + " " + s.text);
            switch (s.op) {
                case Op::kCommand:
                    EXPECT_EQ(api_.cmd(session, s.text.c_str()), s.status);
                    break;
                case Op::kQuery: {
                    std::vector<char> reply(static_cast<size_t>(s.size), 'x');
                    EXPECT_EQ(api_.cmdString(session, s.text.c_str(), s.size, reply.data()),
                              s.status);
                    if (s.status >= 0) {
                        EXPECT_EQ(std::string(reply.data(), s.reply.size() + 1),
                                  s.reply + std::string(1, '\0'));
                    }
                    break;
                }
                case Op::kClear:
                    EXPECT_EQ(api_.dcl(session), s.status);
                    break;
                case Op::kAwait:
                    ASSERT_TRUE(server.WaitAnswered(s.text, kAwaitMs));
                    break;
            }
        }
    }

    char directory_[32] = "/tmp/k5830-hostile-XXXXXX";
    std::string table_;
    SharedLibrary library_;
    DriverApi api_;
};

TEST_F(HostileInstrumentTest, CallsEndInTimeAndRepliesStayInStep) {
    for (const Case& c : Cases()) {
        for (bool socket : {false, true}) {
            if (socket && !c.socketToo) continue;
            HostileInstrument server(c.script);
            ASSERT_TRUE(server.Running());
            WriteTable(server);
            const std::string resource =
                socket ? "TCPIP0::127.0.0.1::" + std::to_string(server.Port()) + "::SOCKET"
                       : kTableResource;
            SCOPED_TRACE(std::string(c.name) + " over " + resource);
            uint32_t session = 0;
            ASSERT_EQ(api_.init(resource.c_str(), 0, 0, &session), 0);
            ASSERT_EQ(api_.timeOut(session, kTimeoutMs), 0);
            RunSteps(c.steps, socket, session, server);
        }
    }
}

// Straight through our VISA library: a clear that runs out of time in a
// stream stays awaited, and a read after it still ends within its time-out
// while the stream goes on, handing out none of the bytes before the echo.
TEST_F(HostileInstrumentTest, VisaReadAfterAClearLostInAStreamEndsInTime) {
    // Loaded for the rest of the process, as the driver loads it: the
    // library's object registry lives as long as the process.
    void* visaLibrary = dlopen(LiveStack::VisaLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(visaLibrary, nullptr) << dlerror();
    VisaFunctions visa;
    ASSERT_TRUE(visa.Bind([&](const char* name) { return dlsym(visaLibrary, name); }));
    HostileInstrument server(StreamOnClear());
    ASSERT_TRUE(server.Running());
    WriteTable(server);
    ViSession manager = 0, vi = 0;
    ASSERT_EQ(visa.openDefaultRM(&manager), VI_SUCCESS);
    ASSERT_EQ(visa.open(manager, kTableResource, 0, 0, &vi), VI_SUCCESS);
    ASSERT_EQ(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, kTimeoutMs), VI_SUCCESS);
    EXPECT_EQ(visa.clear(vi), VI_ERROR_TMO);
    ViByte buffer[64];
    ViUInt32 got = 99;
    EXPECT_EQ(visa.read(vi, buffer, sizeof buffer, &got), VI_ERROR_TMO);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(visa.close(manager), VI_SUCCESS);
}

}  // namespace
