/*
 * Runs the simulator as a child process and learns its ports from what it prints. Launch forks,
 * reads the start-up lines through a pipe under a deadline and sets port_, which is what Running()
 * reports; a failed start leaves it at 0 with the reason in error_. Stop ends and reaps the child,
 * and Restart combines the two using the ports saved beforehand. pid_ is above 0 only while there
 * is a child to signal or reap.
 */
#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 3000;
}  // namespace

std::string SimProcess::ProgramPath() {
    const char* path = std::getenv("K5830_SIM_PROGRAM");
    // An environment variable that is set but empty counts as unset, and the path from the build
    // is used.
    return path && *path ? path : K5830_SIM_PROGRAM;
}

SimProcess::SimProcess(const std::vector<std::string>& arguments) : arguments_(arguments) {
    Launch("0");
}

// The VXI-11 ports picked at the first start are kept too (a later option
// wins over an earlier one).
bool SimProcess::Restart() {
    const int port = port_, vxi11 = vxi11Port_, portmapper = portmapperPort_;
    if (port <= 0) return false;
    Stop();
    error_.clear();
    // Cleared so that a failed launch cannot leave the old port behind and make Running() true.
    port_ = vxi11Port_ = portmapperPort_ = 0;
    std::vector<std::string> more;
    if (vxi11 > 0) more = {"--vxi11-port", std::to_string(vxi11)};
    if (portmapper > 0) {
        more.push_back("--portmapper-port");
        more.push_back(std::to_string(portmapper));
    }
    Launch(std::to_string(port), more);
    // Ports that were not in use are 0 on both sides and compare equal, so a simulator without
    // VXI-11 passes on its main port alone.
    return port_ == port && vxi11Port_ == vxi11 && portmapperPort_ == portmapper;
}

namespace {
// The port at the end of the line that begins with prefix, 0 for none.
int PortAfter(const std::string& output, const std::string& prefix) {
    for (size_t at = 0; at < output.size();) {
        size_t end = output.find('\n', at);
        // A last line without its newline is ignored, since its port number may have been cut
        // short.
        if (end == std::string::npos) break;
        if (output.compare(at, prefix.size(), prefix) == 0)
            return std::atoi(output.c_str() + at + prefix.size());
        at = end + 1;
    }
    return 0;
}
}  // namespace

void SimProcess::Launch(const std::string& port, const std::vector<std::string>& more) {
    int out[2];
    // Both ends close by themselves at exec; the copy that dup2 makes on standard output does not
    // inherit the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    std::string program = ProgramPath();
    std::vector<std::string> all = {program, "--port", port};
    all.insert(all.end(), arguments_.begin(), arguments_.end());
    all.insert(all.end(), more.begin(), more.end());
    bool vxi11 = false;
    for (const auto& a : all) vxi11 = vxi11 || a == "--vxi11";
    // "listening on", then with --vxi11 "vxi11 on" and one line on the portmapper.
    const size_t lines = vxi11 ? 3 : 1;
    std::vector<char*> argv;
    // argv points into the strings of all, so all must not change from here until execv. Building
    // it before the fork also leaves the child little to do.
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        // The simulator goes with the test, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no death signal would come; having process
        // 1 as parent reveals that.
        if (getppid() == 1) _exit(1);
        dup2(out[1], STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never report the end of output when
    // the child dies.
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        error_ = "fork failed";
        return;
    }
    // The first line is "listening on 127.0.0.1:PORT".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (static_cast<size_t>(std::count(line.begin(), line.end(), '\n')) < lines) {
        // The time left is worked out anew each round, so many small reads cannot stretch the
        // start beyond kStartTimeoutMs.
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
    startOutput_ = line;
    vxi11Port_ = PortAfter(line, "vxi11 on 127.0.0.1:");
    portmapperPort_ = PortAfter(line, "portmapper on 127.0.0.1:");
    // A simulator asked for VXI-11 that reports no port for it counts as not started, even if its
    // main port is open.
    if (vxi11 && vxi11Port_ <= 0) port_ = 0;
    if (port_ <= 0) {
        error_ = "simulator " + program + " did not start: '" + line + "'";
        // The child may still be running, or have exited already, and is ended and reaped either
        // way.
        Stop();
    }
}

SimProcess::~SimProcess() { Stop(); }

// The check on pid_ matters: kill with -1 would signal every process the test is allowed to
// signal.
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
            // Only an exit with status 0 is clean; an end by the signal itself, or by the SIGKILL
            // below, returns false.
            clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            break;
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            // SIGKILL cannot be ignored, so this blocking wait ends soon and leaves no zombie.
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Forgetting the id makes a second Stop do nothing, so it cannot hit a process that was later
    // given the same number.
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
