// The SCPI trace file when K5830_TRACE names something other than a file the
// driver can write: a FIFO with or without a reader, a device, a file whose
// writes fail. The program neither waits nor stays silent: one line on
// standard error, and the process goes on and ends. Each case runs the probe
// in a process of its own, since the trace is opened once a process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "live_stack.h"

extern char** environ;

namespace {

struct ProbeRun {
    bool ended = false;  // within the bound; else it was killed
    int status = -1;
    std::string error;  // what it wrote on standard error
};

// Runs the probe with K5830_TRACE set to trace; the bound only ends a probe
// that hangs, which is the failure.
ProbeRun RunProbe(const std::string& trace, long calls, const char* mode = "") {
    std::vector<std::string> environment = {"K5830_TRACE=" + trace};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("K5830_TRACE=", 0) != 0) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::vector<std::string> arguments = {TRACE_PROBE_PATH, LiveStack::DriverLibraryPath(),
                                          std::to_string(calls), mode};
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(&a[0]);
    argv.push_back(nullptr);

    ProbeRun run;
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, TRACE_PROBE_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    if (spawned != 0) {
        close(err[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool open = true;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &run.status, WNOHANG) == pid) {
            run.ended = true;
            break;
        }
        pollfd p{err[0], POLLIN, 0};
        if (open && poll(&p, 1, 20) > 0) {
            char chunk[4096];
            const ssize_t got = read(err[0], chunk, sizeof chunk);
            if (got > 0)
                run.error.append(chunk, static_cast<size_t>(got));
            else
                open = false;
        } else if (!open) {
            poll(nullptr, 0, 20);
        }
    }
    if (!run.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    char chunk[4096];
    for (ssize_t got; (got = read(err[0], chunk, sizeof chunk)) > 0;)
        run.error.append(chunk, static_cast<size_t>(got));
    close(err[0]);
    return run;
}

std::string Refusal(const std::string& path, const std::string& reason) {
    return "libkvd5830_32: cannot write the SCPI trace to " + path + ": " + reason + "\n";
}

class TraceFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& path : made_) unlink(path.c_str());
        rmdir(folder_);
    }
    std::string Made(const std::string& name) {
        made_.push_back(std::string(folder_) + "/" + name);
        return made_.back();
    }
    char folder_[32] = "/tmp/k5830-tracefile-XXXXXX";
    const char* madeFolder_ = mkdtemp(folder_);
    std::vector<std::string> made_;
};

TEST_F(TraceFileTest, WhatIsNoWritableRegularFileIsNamedOnceAndNothingWaits) {
    ASSERT_NE(madeFolder_, nullptr);
    const std::string unread = Made("unread.fifo");
    const std::string neverRead = Made("never-read.fifo");
    ASSERT_EQ(mkfifo(unread.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(neverRead.c_str(), 0600), 0);
    // A reader that holds its end open and never reads.
    const int reader = open(neverRead.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const std::string noSpace = Made("no-space.log");
    const std::string missing = std::string(folder_) + "/no/such/folder/scpi.log";
    struct Case {
        const char* what;
        std::string trace;
        long calls;  // enough to fill a pipe where it matters
        const char* mode;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a FIFO nobody reads", unread, 1, "", Refusal(unread, "not a regular file")},
        {"a FIFO whose reader never reads", neverRead, 5000, "",
         Refusal(neverRead, "not a regular file")},
        {"a device", "/dev/full", 1, "", Refusal("/dev/full", "not a regular file")},
        {"a file whose writes fail", noSpace, 3, "nospace", Refusal(noSpace, std::strerror(EFBIG))},
        {"a missing folder", missing, 1, "", Refusal(missing, std::strerror(ENOENT))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeRun run = RunProbe(c.trace, c.calls, c.mode);
        EXPECT_TRUE(run.ended) << "the probe hung";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_EQ(run.error, c.error);
    }
    close(reader);
}

TEST_F(TraceFileTest, ARegularFileTakesALineForEachCall) {
    ASSERT_NE(madeFolder_, nullptr);
    const std::string path = Made("scpi.log");
    const ProbeRun run = RunProbe(path, 3);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.error, "");
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("# SCPI trace of the K5830 driver, process ", 0), 0u);
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(" kvd5830_timeOut 1000 ms status 0x"), std::string::npos)
            << lines[i];
}

}  // namespace
