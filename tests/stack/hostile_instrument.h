// An instrument that answers badly on purpose: a TCP server on 127.0.0.1 (a
// free port) serving one client at a time. Each line it receives goes to a
// script, which says what to send back. It ends by itself: when the object
// goes, or at the latest kLifetimeMs after it started.
//
//   HostileInstrument server({[](const std::string& line) {
//       return HostileInstrument::Reply{line == "*IDN?" ? "X,Y\n" : ""};
//   }});
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HostileInstrument {
public:
    static constexpr int kLifetimeMs = 20000;

    struct Reply {
        std::string bytes;     // sent back at once, in one send
        bool endless = false;  // then bytes without a newline until the client or the time goes
    };
    struct Script {
        // What to send back for a received line (without its newline).
        std::function<Reply(const std::string& line)> answer;
        // Whether "&DCL <token>" is echoed at once, as the simulator does;
        // otherwise it goes to answer like any line.
        bool echoClear = true;
    };

    explicit HostileInstrument(Script script);
    ~HostileInstrument();
    HostileInstrument(const HostileInstrument&) = delete;
    HostileInstrument& operator=(const HostileInstrument&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    // Waits until the answer to line has been sent; false when it was not
    // within timeoutMs.
    bool WaitAnswered(const std::string& line, int timeoutMs);

private:
    void Run();
    void Serve(int fd);
    bool SendAll(int fd, const std::string& bytes);
    void Stream(int fd);
    bool TimeLeft() const;

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point end_;
    std::mutex mutex_;
    std::condition_variable answeredChanged_;
    std::vector<std::string> answered_;
    std::thread thread_;
};
