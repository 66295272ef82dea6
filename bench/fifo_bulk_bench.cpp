// A FIFO read of up to 1,250,000 readings (10 MB) from the simulator in
// REAL format, by a lean socket client, beside a bare loopback socket moving
// the same bytes. Each size is filled and read whole, runs times; the median
// is shown.
//
//   fifo_bulk_bench [runs]      (default 15)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bulk_transfer.h"
#include "sim_process.h"

namespace {

// In ascending order, since the first and last entries feed PrintGrowth. The largest equals the
// --fifo-size given to the simulator and makes 1250000 * 8 = 10,000,000 bytes.
const size_t kReadings[] = {100000, 250000, 500000, 1000000, 1250000};

}  // namespace

int main(int argc, char** argv) {
    using namespace bulk_transfer;
    // atoi gives 0 for text that is no number; the floor of 1 keeps the sample lists from being
    // empty.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    SimProcess sim({"--faults", "--fifo-size", "1250000"});
    LeanClient client;
    if (!sim.Running() || !client.Connect(sim.Port())) {
        std::fprintf(stderr, "fifo_bulk_bench: cannot start the simulator: %s\n",
                     sim.Error().c_str());
        return 1;
    }
    std::string line;
    // The command itself has no reply, so *OPC? supplies one to wait for before the first read.
    if (!client.Send("FORM REAL;*OPC?\n") || !client.ReadLine(&line)) return 1;
    std::printf("FIFO read in REAL format, median of %d runs:\n", runs);
    size_t firstBytes = 0, lastBytes = 0;
    double firstMs = 0, lastMs = 0;
    for (size_t readings : kReadings) {
        std::vector<double> times, bareTimes;
        size_t bytes = 0;
        // Sized to the readings alone, without the block's header and newline; false makes the
        // server the sending side.
        BareSocket bareSocket(readings * sizeof(double), false);
        for (int run = 0; run < runs; ++run) {
            bareTimes.push_back(bareSocket.MoveOnceMs());
            // Clearing and refilling stay outside the timed span, because the clock starts only
            // after *OPC? is answered. The colon before SIM returns to the root of the command
            // tree.
            if (!client.Send("DATA:FIFO:RES;:SIM:FIFO:FILL " + std::to_string(readings) +
                             ";*OPC?\n") ||
                !client.ReadLine(&line))
                return 1;
            const auto start = std::chrono::steady_clock::now();
            if (!client.Send("DATA:FIFO:PART? " + std::to_string(readings) + "\n") ||
                !client.ReadBlock(&bytes))
                return 1;
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        // Here bytes holds the length from the last run of this size.
        if (bytes != readings * sizeof(double)) {
            std::fprintf(stderr, "fifo_bulk_bench: %zu bytes for %zu readings\n", bytes, readings);
            return 1;
        }
        const double ours = Median(times);
        const double bare = Median(bareTimes);
        PrintRow((std::to_string(readings) + " readings").c_str(), bytes, ours, bare);
        // Zero marks that no size is recorded yet; bytes cannot be zero after the check above.
        if (!firstBytes) {
            firstBytes = bytes;
            firstMs = ours;
        }
        lastBytes = bytes;
        lastMs = ours;
    }
    PrintGrowth(firstBytes, firstMs, lastBytes, lastMs);
    return 0;
}
