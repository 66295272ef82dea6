// The programs' command lines: --help and --version answered without a
// display, the exit codes the manual pages give, and every option of the
// simulator both in its --help and in its manual page.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/command_line_info.h"
#include "child_process.h"
#include "instrument/discovery.h"
#include "sim_options.h"

namespace {

namespace fs = std::filesystem;

// The long options a text names ("--port", "--tare-time" ...); a manual
// page writes each dash as "\-".
std::set<std::string> LongOptions(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    std::set<std::string> options;
    static const std::regex option(R"(--[a-z][a-z0-9]*(-[a-z0-9]+)*)");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        options.insert(it->str());
    return options;
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/k5830-command-line-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string root_;
};

TEST_F(CommandLineTest, AnswersAndExitCodesWithoutADisplay) {
    const std::string program = K5830_BUILD_DIR "/bin/k5830-sfp";
    const std::string sim = K5830_BUILD_DIR "/bin/k5830-sim";
    struct Case {
        Lines argv;
        Lines extra;  // environment; no display in any case
        int exitCode;
        std::string out;  // what standard output begins with
    };
    // The toolkit told to use X without a display aborts unless the program
    // answers first.
    const Lines xcb = {"QT_QPA_PLATFORM=xcb"};
    const std::vector<Case> cases = {
        {{program, "--version"}, xcb, 0, "k5830-sfp " K5830_VERSION "\n"},
        {{program, "--help"}, xcb, 0, "usage: k5830-sfp [/a ADDRESS | -a ADDRESS]"},
        {{program, "-n", "--HELP"}, xcb, 0, "usage: k5830-sfp"},
        {{program}, {}, 2, ""},
        {{sim, "--version"}, {}, 0, "k5830-sim " K5830_VERSION "\n"},
        {{sim, "--help"}, {}, 0, "usage: k5830-sim"},
        {{sim, "--port", "65536"}, {}, 2, ""},
        {{sim, "--no-such-option"}, {}, 2, ""},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.argv) trace += " " + a;
        SCOPED_TRACE(trace);
        std::string out, err;
        EXPECT_EQ(RunToEnd(c.argv, root_ + "/run", &out, &err, c.extra,
                           {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}),
                  c.exitCode)
            << err;
        EXPECT_EQ(out.substr(0, c.out.size()), c.out);
        if (c.exitCode == 0) {
            EXPECT_EQ(err, "");
        }
    }
}

TEST(CommandLineInfo, NeitherWordHoldsAnInstrumentSwitch) {
    // The switches are searched for anywhere in the lower-cased command line.
    for (const char* word : {"--help", "--version"}) {
        SCOPED_TRACE(word);
        const SwitchSet switches = ParseSwitches(word);
        EXPECT_FALSE(switches.address);
        EXPECT_FALSE(switches.acceptAll);
        EXPECT_FALSE(switches.resetOnOpen);
        char* argv[] = {const_cast<char*>("k5830-sfp"), const_cast<char*>(word), nullptr};
        EXPECT_TRUE(CommandLineInfo(2, argv));
    }
    char* plain[] = {const_cast<char*>("k5830-sfp"), const_cast<char*>("-n"), nullptr};
    EXPECT_FALSE(CommandLineInfo(2, plain));
}

TEST_F(CommandLineTest, EverySimulatorOptionIsInItsHelpAndItsManualPage) {
    std::string help;
    ASSERT_EQ(RunToEnd({K5830_BUILD_DIR "/bin/k5830-sim", "--help"}, root_ + "/help", &help), 0);
    const std::set<std::string> inHelp = LongOptions(help);
    const std::set<std::string> inPage =
        LongOptions(ReadFile(K5830_SOURCE_DIR "/dist/man/k5830-sim.1"));
    EXPECT_EQ(inPage, inHelp);
    EXPECT_TRUE(inHelp.count("--tare-time") && inHelp.count("--version")) << help;
    // And each is one the simulator takes.
    for (const std::string& option : inHelp) {
        char* argv[] = {const_cast<char*>("k5830-sim"), const_cast<char*>(option.c_str()), nullptr};
        SimOptions options;
        std::string error;
        bool asksHelp = false;
        SimOptions::Parse(2, argv, &options, &error, &asksHelp);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << option;
    }
}

}  // namespace
