// An "ALG:DEF" download of up to 10 MB of source to the simulator in a
// definite-length block, by a lean socket client, timed to the answer of the
// "*OPC?" that follows it, beside a bare loopback socket moving the same
// bytes and one back. The median of runs is shown.
//
//   download_bulk_bench [runs]      (default 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bulk_transfer.h"
#include "sim_process.h"

namespace {

const size_t kSourceBytes[] = {1000000, 2500000, 5000000, 10000000};

// A message of the size asked for, source text in lines as a real one.
std::string Download(size_t bytes) {
    const std::string length = std::to_string(bytes);
    std::string message = "ALG:DEF 'BULK',#" + std::to_string(length.size()) + length;
    const std::string line = "O128 = I100 * 2;\n";
    for (size_t i = 0; i < bytes; ++i) message += line[i % line.size()];
    return message + ";*OPC?\n";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace bulk_transfer;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    SimProcess sim;
    LeanClient client;
    if (!sim.Running() || !client.Connect(sim.Port())) {
        std::fprintf(stderr, "download_bulk_bench: cannot start the simulator: %s\n",
                     sim.Error().c_str());
        return 1;
    }
    std::printf("ALG:DEF download, median of %d runs:\n", runs);
    size_t firstBytes = 0, lastBytes = 0;
    double firstMs = 0, lastMs = 0;
    for (size_t bytes : kSourceBytes) {
        const std::string message = Download(bytes);
        std::vector<double> times, bareTimes;
        std::string line;
        BareSocket bareSocket(message.size(), true);
        for (int run = 0; run < runs; ++run) {
            bareTimes.push_back(bareSocket.MoveOnceMs());
            const auto start = std::chrono::steady_clock::now();
            if (!client.Send(message) || !client.ReadLine(&line)) return 1;
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            if (line != "1") {
                std::fprintf(stderr, "download_bulk_bench: *OPC? gave %s\n", line.c_str());
                return 1;
            }
        }
        if (!client.Send("SYST:ERR?\n") || !client.ReadLine(&line) ||
            line.compare(0, 2, "0,") != 0) {
            std::fprintf(stderr, "download_bulk_bench: the download failed: %s\n", line.c_str());
            return 1;
        }
        const double ours = Median(times);
        const double bare = Median(bareTimes);
        PrintRow((std::to_string(bytes / 1000) + " kB source").c_str(), message.size(), ours, bare);
        if (!firstBytes) {
            firstBytes = message.size();
            firstMs = ours;
        }
        lastBytes = message.size();
        lastMs = ours;
    }
    PrintGrowth(firstBytes, firstMs, lastBytes, lastMs);
    return 0;
}
