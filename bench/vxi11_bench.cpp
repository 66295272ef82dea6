// VXI-11 query round trips per second and client CPU time per query against
// one simulator standing in for a LAN gateway: our VISA library (viWrite and
// viRead), our driver over it, liblxi and pyvisa-py, alternating batch by
// batch within each round. The simulator's portmapper (or rpcbind's) is on
// 127.0.0.1:111, where liblxi and pyvisa-py look for it; ours is given the
// core channel's port in its table row. Run by make bench; K5830_BENCH_ROUNDS
// and K5830_BENCH_SCALE (a factor on the query counts) tune it.
#include <lxi.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "kvd5830_driver.h"
#include "live_stack.h"
#include "platform/shared_library.h"
#include "round_trips.h"
#include "sim_process.h"
#include "visa_api.h"

namespace {

constexpr const char* kIdentity = "MARROWAY-KELTIC,K5830";
constexpr int kTimeoutMs = 5000;

}  // namespace

int main() {
    const int rounds = EnvInt("K5830_BENCH_ROUNDS", 5);
    const int queries = 3000 * EnvInt("K5830_BENCH_SCALE", 1);
    SimProcess sim({"--vxi11"});
    if (!sim.Running()) {
        std::fprintf(stderr, "vxi11 bench: %s\n", sim.Error().c_str());
        return 1;
    }
    char dir[] = "/tmp/k5830-vxi11-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    const std::string table = std::string(dir) + "/resources.txt";
    std::ofstream(table) << LiveStack::kResource << "  vxi11=127.0.0.1:" << sim.Vxi11Port()
                         << "  intf=2 manf=4095 model=965 slot=3\n";
    setenv("K5830_VISA_RESOURCES", table.c_str(), 1);
    setenv("K5830_VISA_LIBRARY", LiveStack::VisaLibraryPath().c_str(), 1);

    // Our VISA library, as the driver binds it.
    SharedLibrary visaLibrary;
    VisaFunctions visa;
    if (!visaLibrary.Load(LiveStack::VisaLibraryPath()) ||
        !visa.Bind([&](const char* name) { return visaLibrary.Symbol(name); })) {
        std::fprintf(stderr, "vxi11 bench: %s\n", visaLibrary.Error().c_str());
        return 1;
    }
    ViSession rm = 0, vi = 0;
    if (visa.openDefaultRM(&rm) != VI_SUCCESS ||
        visa.open(rm, LiveStack::kResource, 0, 0, &vi) != VI_SUCCESS ||
        visa.setAttribute(vi, VI_ATTR_TMO_VALUE, kTimeoutMs) != VI_SUCCESS) {
        std::fprintf(stderr, "vxi11 bench: our VISA library cannot open %s\n",
                     LiveStack::kResource);
        return 1;
    }
    // Our driver over it.
    SharedLibrary driver;
    if (!driver.Load(LiveStack::DriverLibraryPath())) {
        std::fprintf(stderr, "vxi11 bench: %s\n", driver.Error().c_str());
        return 1;
    }
    auto init = driver.Function<Kvd5830InitFn>("kvd5830_init");
    auto cmdString = driver.Function<Kvd5830CmdStringQFn>("kvd5830_cmdString_Q");
    uint32_t session = 0;
    if (init(LiveStack::kResource, 0, 0, &session) != 0) {
        std::fprintf(stderr, "vxi11 bench: kvd5830_init failed\n");
        return 1;
    }
    std::remove(table.c_str());
    rmdir(dir);
    // liblxi and pyvisa-py find the core channel through the portmapper.
    lxi_init();
    const int lxi = lxi_connect("127.0.0.1", 0, "inst0", kTimeoutMs, VXI11);
    PyvisaClient pyvisa;
    if (lxi < 0 || !pyvisa.Start(K5830_PYVISA_BENCH, "TCPIP0::127.0.0.1::inst0::INSTR")) {
        std::fprintf(stderr,
                     "vxi11 bench: liblxi or pyvisa-py cannot reach the portmapper "
                     "on 127.0.0.1:111\n");
        return 1;
    }

    char reply[256];
    const std::vector<std::pair<const char*, std::function<bool()>>> clients = {
        {"our VISA library",
         [&] {
             ViUInt32 n = 0;
             return visa.write(vi, reinterpret_cast<const ViByte*>("*IDN?\n"), 6, &n) ==
                        VI_SUCCESS &&
                    visa.read(vi, reinterpret_cast<ViByte*>(reply), sizeof reply, &n) >= 0 &&
                    std::strncmp(reply, kIdentity, std::strlen(kIdentity)) == 0;
         }},
        {"liblxi",
         [&] {
             if (lxi_send(lxi, "*IDN?\n", 6, kTimeoutMs) != 6) return false;
             int n = lxi_receive(lxi, reply, sizeof reply, kTimeoutMs);
             return n > 0 && std::strncmp(reply, kIdentity, std::strlen(kIdentity)) == 0;
         }},
        {"our driver", [&] { return cmdString(session, "*IDN?", sizeof reply, reply) >= 0; }},
    };
    const char* kPyvisa = "pyvisa-py";

    // Each round alternates the clients in small batches, so that a change in
    // the machine's load meets all alike; the first client changes by batch.
    constexpr int kBatches = 10;
    const int batch = queries / kBatches;
    const size_t n = clients.size() + 1;
    std::vector<std::vector<Sample>> samples(n);
    for (int r = 0; r < rounds; ++r) {
        std::vector<Sample> total(n);
        for (int b = 0; b < kBatches; ++b)
            for (size_t k = 0; k < n; ++k) {
                const size_t c = (k + static_cast<size_t>(b)) % n;
                Sample s = c < clients.size() ? Time(batch, clients[c].second) : pyvisa.Run("idn", batch);
                total[c].wall += s.wall;
                total[c].cpu += s.cpu;
            }
        for (size_t c = 0; c < n; ++c) samples[c].push_back(total[c]);
    }

    std::printf(
        "VXI-11 benchmark: *IDN? round trips, %d interleaved rounds of %d per client, "
        "medians; simulator core channel on 127.0.0.1:%d\n\n",
        rounds, batch * kBatches, sim.Vxi11Port());
    std::printf("%-18s %12s %12s %12s %12s\n", "client", "queries/s", "CPU us/query", "q/s vs lxi",
                "CPU vs lxi");
    std::vector<double> rate(n), cpu(n);
    for (size_t c = 0; c < n; ++c) {
        std::vector<double> r, u;
        for (const auto& s : samples[c]) {
            r.push_back(batch * kBatches / s.wall);
            u.push_back(s.cpu / (batch * kBatches) * 1e6);
        }
        rate[c] = Median(r);
        cpu[c] = Median(u);
    }
    for (size_t c = 0; c < n; ++c)
        std::printf("%-18s %12.0f %12.1f %12.2f %12.2f\n",
                    c < clients.size() ? clients[c].first : kPyvisa, rate[c], cpu[c],
                    rate[c] / rate[1], cpu[c] / cpu[1]);
    const bool rateGoal = rate[0] >= rate[1], cpuGoal = cpu[0] <= cpu[1];
    std::printf("\ngoal, our VISA library at least liblxi's queries/s: %s\n",
                rateGoal ? "met" : "MISSED");
    std::printf("goal, our VISA library at most liblxi's CPU per query: %s\n",
                cpuGoal ? "met" : "MISSED");
    lxi_disconnect(lxi);
    visa.close(vi);
    visa.close(rm);
    return 0;
}
