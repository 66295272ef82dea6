#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 3000;
}  // namespace

std::string SimProcess::ProgramPath() {
    const char* path = std::getenv("K5830_SIM_PROGRAM");
    return path && *path ? path : K5830_SIM_PROGRAM;
}

SimProcess::SimProcess(const std::vector<std::string>& arguments) : arguments_(arguments) {
    Launch("0");
}

bool SimProcess::Restart() {
    const int port = port_;
    if (port <= 0) return false;
    Stop();
    error_.clear();
    port_ = 0;
    Launch(std::to_string(port));
    return port_ == port;
}

void SimProcess::Launch(const std::string& port) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    std::string program = ProgramPath();
    std::vector<std::string> all = {program, "--port", port};
    all.insert(all.end(), arguments_.begin(), arguments_.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The simulator goes with the test, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1) _exit(1);
        dup2(out[1], STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        error_ = "fork failed";
        return;
    }
    // The first line is "listening on 127.0.0.1:PORT".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char c[256];
        ssize_t got = read(out[0], c, sizeof c);
        if (got <= 0) break;
        line.append(c, static_cast<size_t>(got));
    }
    close(out[0]);  // later output goes nowhere; the simulator ignores SIGPIPE
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.compare(0, prefix.size(), prefix) == 0)
        port_ = std::atoi(line.c_str() + prefix.size());
    if (port_ <= 0) {
        error_ = "simulator " + program + " did not start: '" + line + "'";
        Stop();
    }
}

SimProcess::~SimProcess() { Stop(); }

bool SimProcess::Suspend() { return pid_ > 0 && kill(pid_, SIGSTOP) == 0; }

bool SimProcess::Resume() { return pid_ > 0 && kill(pid_, SIGCONT) == 0; }

bool SimProcess::Stop() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGTERM);
    kill(pid_, SIGCONT);  // a suspended simulator takes the SIGTERM once it runs
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
    int status = 0;
    bool clean = false;
    for (;;) {
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    return clean;
}

std::string SimProcess::ResourceTableLine(const std::string& resource,
                                          const std::string& attributes) const {
    std::string line = resource + "  tcp=127.0.0.1:" + std::to_string(port_);
    if (!attributes.empty()) line += "  " + attributes;
    return line;
}

std::string SimProcess::SocketResource() const {
    return "TCPIP0::127.0.0.1::" + std::to_string(port_) + "::SOCKET";
}
