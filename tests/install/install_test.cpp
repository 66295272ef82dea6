// The installation: cmake --install of this build into a temporary prefix,
// then the installed program started offscreen, with no library named in
// the environment, against the installed simulator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "platform/help_viewer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Lines ReadLines(const std::string& path) {
    std::ifstream file(path);
    Lines lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// Waits until done() holds; false after the time.
template <typename Done>
bool WaitFor(Done done, int timeoutMs = 30000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A child process with its output in files; ended with SIGTERM when the
// object goes. Its environment is ours without any K5830_ variable, plus
// extra.
class Child {
public:
    Child(const Lines& argv, const Lines& extra, const std::string& output) {
        Lines environment;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "K5830_", 6) != 0) environment.push_back(*e);
        environment.insert(environment.end(), extra.begin(), extra.end());
        std::vector<char*> args, env;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
        args.push_back(nullptr);
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (output + ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (output + ".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { Stop(); }
    bool Started() const { return pid_ > 0; }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        pid_ = -1;
        return false;
    }
    void Stop() {
        if (!Running()) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    // Runs to its end; the exit code, or -1.
    int Wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
};

class InstallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/k5830-install-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern).string();
        prefix_ = root_ + "/prefix";
        Child install({K5830_CMAKE_COMMAND, "--install", K5830_BUILD_DIR, "--prefix", prefix_}, {},
                      root_ + "/install");
        ASSERT_EQ(install.Wait(), 0) << ReadFile(root_ + "/install.err");
    }
    static void TearDownTestSuite() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The installed simulator on a free port and a resource table naming it.
    void StartSim() {
        std::remove((root_ + "/received.log").c_str());  // an earlier test's
        sim_ = std::make_unique<Child>(
            Lines{prefix_ + "/bin/k5830-sim", "--port", "0", "--log", root_ + "/received.log"},
            Lines{}, root_ + "/sim");
        ASSERT_TRUE(sim_->Started());
        static const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
        std::smatch match;
        std::string first;
        ASSERT_TRUE(WaitFor([&] {
            first = ReadFile(root_ + "/sim.out");
            return std::regex_search(first, match, listening);
        })) << "the installed simulator did not start";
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

    // Skips when a vendor's VISA on this machine carries the search: our
    // resource table means nothing to it.
    bool VendorVisa() {
        return ReadFile(root_ + "/program.err").find("(the system's)") != std::string::npos;
    }

    bool Received(const std::string& line) {
        const Lines lines = ReadLines(root_ + "/received.log");
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static std::string root_, prefix_;
    std::unique_ptr<Child> sim_;
};

std::string InstallTest::root_, InstallTest::prefix_;

TEST_F(InstallTest, PutsEachFileInItsPlace) {
    const Lines files = {
        "bin/k5830-sfp",
        "bin/k5830-sim",
        "lib/k5830-sfp/libkvd5830_32.so",
        "lib/k5830-sfp/visa/libvisa.so",
        "share/applications/k5830-sfp.desktop",
        "share/icons/hicolor/scalable/apps/k5830-sfp.svg",
        "share/icons/hicolor/16x16/apps/k5830-sfp.png",
        "share/icons/hicolor/48x48/apps/k5830-sfp.png",
        "share/icons/hicolor/256x256/apps/k5830-sfp.png",
        "share/man/man1/k5830-sfp.1",
        "share/man/man1/k5830-sim.1",
        "share/k5830-sfp/help/contents.html",
        "share/k5830-sfp/help/scpi_trace.html",
    };
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(prefix_ + "/" + file)) << file;
    // Our VISA library lies where no search for a vendor's finds it.
    for (const char* shadow : {"lib/libvisa.so", "lib/k5830-sfp/libvisa.so"})
        EXPECT_FALSE(fs::exists(prefix_ + "/" + shadow)) << shadow;
}

TEST_F(InstallTest, DesktopEntryPassesValidation) {
    Child validate(
        {"/usr/bin/desktop-file-validate", prefix_ + "/share/applications/k5830-sfp.desktop"}, {},
        root_ + "/validate");
    ASSERT_TRUE(validate.Started()) << "desktop-file-validate is missing (scripts/install-deps)";
    EXPECT_EQ(validate.Wait(), 0);
    EXPECT_EQ(ReadFile(root_ + "/validate.out") + ReadFile(root_ + "/validate.err"), "");
}

TEST_F(InstallTest, HelpIsReadFromTheInstalledPages) {
    EXPECT_EQ(CHelpViewer::ContentsPage(QString::fromStdString(prefix_ + "/bin")),
              QUrl::fromLocalFile(
                  QString::fromStdString(prefix_ + "/share/k5830-sfp/help/contents.html")));
    EXPECT_EQ(CHelpViewer::ContentsPage(QString::fromStdString(root_)),
              QUrl(CHelpViewer::kContentsPage))
        << "without installed pages, the built-in ones";
}

TEST_F(InstallTest, InstalledProgramStartsLiveOnItsOwnLibraries) {
    StartSim();
    const std::string trace = root_ + "/scpi.log";
    auto program = StartProgram(trace);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitFor([&] { return Received("STAT:OPER:COND?") || !program->Running(); }))
        << ReadFile(root_ + "/program.err");
    if (VendorVisa()) GTEST_SKIP() << "a vendor VISA is installed";
    EXPECT_TRUE(program->Running()) << ReadFile(root_ + "/program.err");
    const std::string ownVisa = prefix_ + "/lib/k5830-sfp/visa/libvisa.so";
    EXPECT_NE(ReadFile(root_ + "/program.err")
                  .find("k5830-sfp: VISA library " + ownVisa + " (our own, no system VISA found)"),
              std::string::npos)
        << ReadFile(root_ + "/program.err");
    // The installed driver traced the start-up: the session it opened through
    // the same VISA library, and the first query with its reply.
    ASSERT_TRUE(WaitFor([&] { return ReadLines(trace).size() >= 5; }));
    const std::string text = ReadFile(trace);
    EXPECT_NE(text.find(" kvd5830_init \"VXI0::24::INSTR\" id query 0 reset 0 over VISA " +
                        ownVisa + " (our own, no system VISA found) session 1 status 0"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" kvd5830_cmdInt32_Q sent \"STAT:OPER:COND?\" reply \"0\" sent \"*STB?\" "
                        "reply \"0\" status 0"),
              std::string::npos)
        << text;
}

TEST_F(InstallTest, TraceFileInAMissingFolderLeavesTheProgramRunning) {
    StartSim();
    const std::string trace = root_ + "/no/such/folder/scpi.log";
    auto program = StartProgram(trace);
    ASSERT_TRUE(program->Started());
    ASSERT_TRUE(WaitFor([&] { return Received("STAT:OPER:COND?") || !program->Running(); }))
        << ReadFile(root_ + "/program.err");
    if (VendorVisa()) GTEST_SKIP() << "a vendor VISA is installed";
    EXPECT_TRUE(program->Running()) << "the program runs on, live";
    Lines said;
    for (const std::string& line : ReadLines(root_ + "/program.err"))
        if (line.find("trace") != std::string::npos) said.push_back(line);
    EXPECT_EQ(said, Lines{"libkvd5830_32: cannot write the SCPI trace to " + trace +
                          ": No such file or directory"});
    EXPECT_FALSE(fs::exists(root_ + "/no"));
}

}  // namespace
