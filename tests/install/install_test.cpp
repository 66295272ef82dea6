// The installation: cmake --install of this build into a temporary prefix,
// then the installed program started offscreen, with no library named in
// the environment, against the installed simulator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QString>
#include <QUrl>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "platform/help_viewer.h"

namespace {

namespace fs = std::filesystem;

// Waits until done() holds; false after the time.
template <typename Done>
bool WaitFor(Done done, int timeoutMs = 30000) {
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the limit, so it is tried at least once even with a time of 0.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Installs once for the whole suite, because the tests share the tree under prefix_. The simulator
// belongs to a single test and ends with its fixture.
class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A writable array, since mkdtemp puts the final name in place of the X characters.
        char pattern[] = "/tmp/k5830-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Resolved to a path without symbolic links, since later tests compare it with paths the
        // program prints.
        root_ = fs::canonical(pattern).string();
        prefix_ = root_ + "/prefix";
        Child install({K5830_CMAKE_COMMAND, "--install", K5830_BUILD_DIR, "--prefix", prefix_}, {},
                      root_ + "/install");
        // The error file is complete by the time it is read, because Wait() has returned. Without
        // an installation there is nothing to test, so a failure here is fatal.
        ASSERT_EQ(install.Wait(), 0) << ReadFile(root_ + "/install.err");
    }
    static void TearDownTestSuite() {
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the suite.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The installed simulator on a free port and a resource table naming it.
    void StartSim() {
        // Received() reads the whole log, so a line from the last test would end the wait before
        // this program had sent anything.
        std::remove((root_ + "/received.log").c_str());  // an earlier test's
        // Port 0 lets the system choose a free port, so the number has to be read back from what
        // the simulator prints.
        sim_ = std::make_unique<Child>(
            Lines{prefix_ + "/bin/k5830-sim", "--port", "0", "--log", root_ + "/received.log"},
            Lines{}, root_ + "/sim");
        ASSERT_TRUE(sim_->Started());
        static const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
        std::smatch match;
        // Declared outside the condition because match points into this text; it must still exist
        // when the port is taken from match[1] below.
        std::string first;
        ASSERT_TRUE(WaitFor([&] {
            first = ReadFile(root_ + "/sim.out");
            return std::regex_search(first, match, listening);
        })) << "the installed simulator did not start";
        // The temporary stream closes at the end of the statement, so the table is fully on disk
        // before a program is started.
        std::ofstream(root_ + "/resources.txt")
            << "VXI0::24::INSTR  tcp=127.0.0.1:" << match[1].str()
            << "  intf=2  manf=4095  model=965  slot=3\n";
    }

    // The installed program, started with nothing but the resource table and
    // the trace file in its environment.
    std::unique_ptr<Child> StartProgram(const std::string& trace) {
        return std::make_unique<Child>(
            Lines{prefix_ + "/bin/k5830-sfp"},
            Lines{"QT_QPA_PLATFORM=offscreen", "K5830_VISA_RESOURCES=" + root_ + "/resources.txt",
                  "K5830_TRACE=" + trace},
            root_ + "/program");
    }

    // The installed program as the desktop menu starts it: no variable of
    // ours, the resource table in the operator's configuration folder.
    std::unique_ptr<Child> StartFromTheMenu() {
        const std::string home = root_ + "/home";
        fs::create_directories(home + "/.config/k5830-sfp");
        // The home folder lasts for the whole suite while the port changes with each simulator, so
        // an older table must be replaced.
        fs::copy_file(root_ + "/resources.txt", home + "/.config/k5830-sfp/visa-resources",
                      fs::copy_options::overwrite_existing);
        return std::make_unique<Child>(Lines{prefix_ + "/bin/k5830-sfp"},
                                       Lines{"QT_QPA_PLATFORM=offscreen", "HOME=" + home},
                                       root_ + "/program", Lines{"HOME", "XDG_CONFIG_HOME"});
    }

    // Skips when a vendor's VISA on this machine carries the search: our
    // resource table means nothing to it.
    bool VendorVisa() {
        // Relies on the library line the program writes to its error output, so ask only after the
        // program has had time to start.
        return ReadFile(root_ + "/program.err").find("(the system's)") != std::string::npos;
    }

    // Compares whole lines, so a longer command that contains the text does not count. A log not
    // yet created has no lines and gives false, which suits polling.
    bool Received(const std::string& line) {
        const Lines lines = ReadLines(root_ + "/received.log");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static std::string root_, prefix_;
    // Destroying the pointer stops the simulator, also when a test leaves early through a failed
    // assertion or a skip.
    std::unique_ptr<Child> sim_;
};

std::string InstallTest::root_, InstallTest::prefix_;

TEST_F(InstallTest, PutsEachFileInItsPlace) {
    const Lines files = {
        "bin/k5830-sfp",
        "bin/k5830-sim",
        "lib/k5830-sfp/libkvd5830_32.so",
        "lib/k5830-sfp/visa/libvisa.so",
        "share/applications/" K5830_DESKTOP_ID ".desktop",
        "share/metainfo/" K5830_DESKTOP_ID ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/k5830-sfp.svg",
        "share/icons/hicolor/16x16/apps/k5830-sfp.png",
        "share/icons/hicolor/48x48/apps/k5830-sfp.png",
        "share/icons/hicolor/256x256/apps/k5830-sfp.png",
        "share/man/man1/k5830-sfp.1.gz",
        "share/man/man1/k5830-sim.1.gz",
        "share/doc/k5830-sfp/copyright",
        "share/doc/k5830-sfp/changelog.gz",
        "share/doc/k5830-sim/copyright",
        "share/doc/k5830-sim/changelog.gz",
        "share/k5830-sfp/help/contents.html",
        "share/k5830-sfp/help/scpi_trace.html",
    };
    // Expectations rather than assertions, so one run names each missing file. A folder of the
    // right name is not enough.
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(prefix_ + "/" + file)) << file;
    // Our VISA library lies where no search for a vendor's finds it.
    for (const char* shadow : {"lib/libvisa.so", "lib/k5830-sfp/libvisa.so"})
        EXPECT_FALSE(fs::exists(prefix_ + "/" + shadow)) << shadow;
}

TEST_F(InstallTest, DesktopEntryPassesValidation) {
    // Uses Child directly so that a validator that is not installed is told apart from one that
    // rejects the entry.
    Child validate({"/usr/bin/desktop-file-validate",
                    prefix_ + "/share/applications/" K5830_DESKTOP_ID ".desktop"},
                   {}, root_ + "/validate");
    ASSERT_TRUE(validate.Started()) << "desktop-file-validate is missing (scripts/install-deps)";
    EXPECT_EQ(validate.Wait(), 0);
    // Warnings count as failures: the validator must print nothing, even with an exit code of 0.
    EXPECT_EQ(ReadFile(root_ + "/validate.out") + ReadFile(root_ + "/validate.err"), "");
}

TEST_F(InstallTest, MetainfoPassesValidationAndNamesTheDesktopEntry) {
    const std::string metainfo = prefix_ + "/share/metainfo/" K5830_DESKTOP_ID ".metainfo.xml";
    std::string out;
    // Kept off the network, so the result does not depend on whether the links in the metainfo can
    // be reached.
    EXPECT_EQ(RunToEnd({"/usr/bin/appstreamcli", "validate", "--no-net", "--pedantic", metainfo},
                       root_ + "/appstream", &out),
              0)
        << out;
    EXPECT_NE(out.find("Validation was successful"), std::string::npos) << out;
    const std::string text = ReadFile(metainfo);
    // Both the id and the launchable must match the installed desktop file's name, or software
    // centres cannot connect the two.
    EXPECT_NE(text.find("<id>" K5830_DESKTOP_ID "</id>"), std::string::npos);
    EXPECT_NE(
        text.find("<launchable type=\"desktop-id\">" K5830_DESKTOP_ID ".desktop</launchable>"),
        std::string::npos);
}

// Shows that the table is found through the home folder alone, since no variable names it here.
TEST_F(InstallTest, ProgramStartedFromTheMenuFindsTheOperatorsResourceTable) {
    StartSim();
    auto program = StartFromTheMenu();
    ASSERT_TRUE(program->Started());
    // Ends on the query or on the program's exit, so a crash at start is reported at once and not
    // after the full 30 seconds.
    ASSERT_TRUE(WaitFor([&] { return Received("STAT:OPER:COND?") || !program->Running(); }))
        << ReadFile(root_ + "/program.err");
    if (VendorVisa()) GTEST_SKIP() << "a vendor VISA is installed";
    // The wait above accepts either ending; these two expectations settle that it was the query
    // and that the program is still up.
    EXPECT_TRUE(program->Running()) << ReadFile(root_ + "/program.err");
    EXPECT_TRUE(Received("STAT:OPER:COND?")) << "the program runs live";
}

TEST_F(InstallTest, HelpIsReadFromTheInstalledPages) {
    // The argument is the folder of the program, and the pages are found beside it: from
    // prefix/bin to prefix/share.
    EXPECT_EQ(CHelpViewer::ContentsPage(QString::fromStdString(prefix_ + "/bin")),
              QUrl::fromLocalFile(
                  QString::fromStdString(prefix_ + "/share/k5830-sfp/help/contents.html")));
    // The test's root folder has no such pages next to it, which brings out the fallback.
    EXPECT_EQ(CHelpViewer::ContentsPage(QString::fromStdString(root_)),
              QUrl(CHelpViewer::kContentsPage))
        << "without installed pages, the built-in ones";
}

// Follows one start from both ends: the simulator's log shows that the query arrived, the error
// output names the library chosen, and the trace shows the driver's side of the same exchange.
TEST_F(InstallTest, InstalledProgramStartsLiveOnItsOwnLibraries) {
    StartSim();
    const std::string trace = root_ + "/scpi.log";
    auto program = StartProgram(trace);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitFor([&] { return Received("STAT:OPER:COND?") || !program->Running(); }))
        << ReadFile(root_ + "/program.err");
    if (VendorVisa()) GTEST_SKIP() << "a vendor VISA is installed";
    EXPECT_TRUE(program->Running()) << ReadFile(root_ + "/program.err");
    // The full path matters: a library of the same name from elsewhere would answer alike but fail
    // the comparison.
    const std::string ownVisa = prefix_ + "/lib/k5830-sfp/visa/libvisa.so";
    EXPECT_NE(ReadFile(root_ + "/program.err")
                  .find("k5830-sfp: VISA library " + ownVisa + " (our own, no system VISA found)"),
              std::string::npos)
        << ReadFile(root_ + "/program.err");
    // The installed driver traced the start-up: the session it opened through
    // the same VISA library, and the first query with its reply.
    ASSERT_TRUE(WaitFor([&] { return ReadLines(trace).size() >= 5; }));
    // Read only after the wait for five lines, as the program writes the trace while the test
    // runs.
    const std::string text = ReadFile(trace);
    // Matched from the space before the function name, so whatever precedes it on the line does
    // not matter.
    EXPECT_NE(text.find(" kvd5830_init \"VXI0::24::INSTR\" id query 0 reset 0 over VISA " +
                        ownVisa + " (our own, no system VISA found) session 1 status 0"),
              std::string::npos)
        << text;
    // One driver call makes two exchanges, the query and then "*STB?", and both must stand on the
    // same trace line with their replies.
    EXPECT_NE(text.find(" kvd5830_cmdInt32_Q sent \"STAT:OPER:COND?\" reply \"0\" sent \"*STB?\" "
                        "reply \"0\" status 0"),
              std::string::npos)
        << text;
}

// A trace that cannot be opened must cost a message and nothing more: the program still reaches
// the instrument.
TEST_F(InstallTest, TraceFileInAMissingFolderLeavesTheProgramRunning) {
    StartSim();
    const std::string trace = root_ + "/no/such/folder/scpi.log";
    auto program = StartProgram(trace);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitFor([&] { return Received("STAT:OPER:COND?") || !program->Running(); }))
        << ReadFile(root_ + "/program.err");
    if (VendorVisa()) GTEST_SKIP() << "a vendor VISA is installed";
    EXPECT_TRUE(program->Running()) << "the program runs on, live";
    // Gathers the lines that speak of the trace, so other start-up messages do not disturb the
    // comparison.
    Lines said;
    for (const std::string& line : ReadLines(root_ + "/program.err"))
        if (line.find("trace") != std::string::npos) said.push_back(line);
    // Comparing with a list of one also proves that the complaint comes once, not again for each
    // traced call.
    EXPECT_EQ(said, Lines{"libkvd5830_32: cannot write the SCPI trace to " + trace +
                          ": No such file or directory"});
    // The topmost missing folder is checked, so creating even part of the path would fail.
    EXPECT_FALSE(fs::exists(root_ + "/no"));
}

}  // namespace
