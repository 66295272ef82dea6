// k5830-sim: a simulated K5830 answering SCPI over TCP on 127.0.0.1.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "instrument_model.h"
#include "message_log.h"
#include "sim_options.h"
#include "sim_server.h"
#include "vxi11_service.h"

namespace {

int stopPipe[2] = {-1, -1};

void RequestStop(int) {
    char byte = 1;
    ssize_t ignored = ::write(stopPipe[1], &byte, 1);
    (void)ignored;
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions options;
    std::string error;
    bool help = false;
    if (!SimOptions::Parse(argc, argv, &options, &error, &help)) {
        std::fprintf(stderr, "k5830-sim: %s\n%s", error.c_str(), SimOptions::Usage());
        return 2;
    }
    if (help) {
        std::fputs(SimOptions::Usage(), stdout);
        return 0;
    }
    if (options.showVersion) {
        std::printf("k5830-sim %s\n", K5830_VERSION);
        return 0;
    }
    MessageLog log;
    if (!options.logPath.empty() && !log.Open(options.logPath)) {
        std::fprintf(stderr, "k5830-sim: cannot open log %s\n", options.logPath.c_str());
        return 1;
    }
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Bulk replies and downloads take megabytes each: memory they free stays
    // with the process for the next one, instead of going back to the system
    // and being faulted in and cleared again.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    InstrumentModel model(options);
    SimServer server(&model, options.logPath.empty() ? nullptr : &log);
    if (!server.Listen(options.port, &error)) {
        std::fprintf(stderr, "k5830-sim: cannot listen on %s\n", error.c_str());
        return 1;
    }
    // The line protocol's port comes first: harnesses read it from the first line.
    std::string notice;
    Vxi11Service vxi11(&model, options.logPath.empty() ? nullptr : &log);
    if (options.vxi11 && !vxi11.Start(options, &server, &notice, &error)) {
        std::fprintf(stderr, "k5830-sim: cannot serve VXI-11: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on 127.0.0.1:%d\n%s", server.Port(), notice.c_str());
    std::fflush(stdout);
    server.Run(stopPipe[0]);
    return 0;
}
