// Round trips per second and client CPU time per operation against one
// simulator, through (a) our driver over our VISA, (b) pyvisa with pyvisa-py,
// (c) a plain socket loop and (d) our driver writing the SCPI trace,
// interleaved round by round, with the ratios to the plain loop. Run by make bench;
// K5830_BENCH_ROUNDS and K5830_BENCH_SCALE (a factor on the iteration counts) tune it.
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kvd5830_driver.h"
#include "live_stack.h"
#include "plain_scpi_client.h"
#include "round_trips.h"
#include "platform/shared_library.h"
#include "sim_process.h"

namespace {

// The name is also the key into the three tables of calls and into the samples, so it must be
// spelled alike in all of them: a missing key would yield an empty function, which throws when
// called.
struct Operation {
    const char* name;
    const char* pyvisaName;
    // Operations per client and round, split evenly over the batches.
    int count;
    bool fifo;  // the FIFO is filled before each batch
};

}  // namespace

int main() {
    const int rounds = EnvInt("K5830_BENCH_ROUNDS", 5);
    const int scale = EnvInt("K5830_BENCH_SCALE", 1);
    SimProcess sim({"--fifo-size", "10000000"});
    if (!sim.Running()) {
        std::fprintf(stderr, "bench: %s\n", sim.Error().c_str());
        return 1;
    }
    // Our stack, as the program opens it (error detection stays off here:
    // it adds a status query to every exchange, measured separately below).
    char dir[] = "/tmp/k5830-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::string table = std::string(dir) + "/resources.txt";
    // The stream is a temporary, closed at the end of this statement, so the row is on disk before
    // any session looks the resource up.
    std::ofstream(table) << sim.ResourceTableLine(LiveStack::kResource,
                                                  "intf=2 manf=4095 model=965 slot=3")
                         << "\n";
    setenv("K5830_VISA_RESOURCES", table.c_str(), 1);
    setenv("K5830_VISA_LIBRARY", LiveStack::VisaLibraryPath().c_str(), 1);
    unsetenv("K5830_TRACE");  // the first copy of the driver runs untraced
    SharedLibrary driver;
    if (!driver.Load(LiveStack::DriverLibraryPath())) {
        std::fprintf(stderr, "bench: %s\n", driver.Error().c_str());
        return 1;
    }
    auto init = driver.Function<Kvd5830InitFn>("kvd5830_init");
    auto cmdString = driver.Function<Kvd5830CmdStringQFn>("kvd5830_cmdString_Q");
    auto cmdInt32 = driver.Function<Kvd5830CmdInt32QFn>("kvd5830_cmdInt32_Q");
    auto readCvt = driver.Function<Kvd5830ReadCvtQFn>("kvd5830_readCVT_Q");
    auto readFifo = driver.Function<Kvd5830ReadFifoQFn>("kvd5830_readFifo_Q");
    auto detect = driver.Function<Kvd5830ErrorQueryDetectFn>("kvd5830_errorQueryDetect");
    uint32_t session = 0;
    uint32_t checked = 0;  // a second session with error detection on
    // Both sessions open here, before K5830_TRACE is set further down; the first copy has then
    // made its first call and stays untraced.
    if (init(LiveStack::kResource, 0, 0, &session) != 0 ||
        init(LiveStack::kResource, 0, 0, &checked) != 0) {
        std::fprintf(stderr, "bench: kvd5830_init failed\n");
        return 1;
    }
    detect(checked, 1);

    // The same driver writing the SCPI trace: a copy of the library, so that
    // it reads K5830_TRACE on its own first call while the first copy stays
    // untraced.
    const std::string tracedCopy = std::string(dir) + "/libkvd5830_traced.so";
    const std::string trace = std::string(dir) + "/scpi.log";
    std::error_code copyError;
    // A real copy, not a link: the dynamic loader returns the library already loaded when it meets
    // the same file again, and both sessions would then share one set of static data.
    std::filesystem::copy_file(LiveStack::DriverLibraryPath(), tracedCopy, copyError);
    setenv("K5830_TRACE", trace.c_str(), 1);
    SharedLibrary tracedDriver;
    if (copyError || !tracedDriver.Load(tracedCopy)) {
        std::fprintf(stderr, "bench: no traced copy of the driver\n");
        return 1;
    }
    auto tracedInit = tracedDriver.Function<Kvd5830InitFn>("kvd5830_init");
    auto tracedString = tracedDriver.Function<Kvd5830CmdStringQFn>("kvd5830_cmdString_Q");
    auto tracedInt32 = tracedDriver.Function<Kvd5830CmdInt32QFn>("kvd5830_cmdInt32_Q");
    auto tracedCvt = tracedDriver.Function<Kvd5830ReadCvtQFn>("kvd5830_readCVT_Q");
    auto tracedFifo = tracedDriver.Function<Kvd5830ReadFifoQFn>("kvd5830_readFifo_Q");
    uint32_t traced = 0;
    if (tracedInit(LiveStack::kResource, 0, 0, &traced) != 0) {
        std::fprintf(stderr, "bench: kvd5830_init of the traced copy failed\n");
        return 1;
    }
    // The traced copy has made its first call, so the variable has done its work. Clearing it here
    // also keeps it out of the environment that the Python process started below inherits.
    unsetenv("K5830_TRACE");
    // All three sessions are open by now, so the table is no longer needed; the directory must be
    // empty for the rmdir at the end.
    std::remove(table.c_str());

    PlainScpiClient plain;
    PyvisaClient pyvisa;
    // Start returns only after the Python client has printed its ready line, so the interpreter's
    // start-up falls outside every batch.
    if (!plain.Connect(sim.Port()) || !pyvisa.Start(K5830_PYVISA_BENCH, std::to_string(sim.Port()))) {
        std::fprintf(stderr, "bench: a client could not connect\n");
        return 1;
    }
    std::string reply;
    // Asks for readings as 64-bit binary values. The reply to *OPC? on the same connection shows
    // that the format command has been handled before anything is timed.
    plain.Send("FORM REAL,64");
    plain.Query("*OPC?", &reply);

    // At a scale of 1 these give batches of 400, 400, 300 and 50 operations.
    const std::vector<Operation> ops = {
        {"*IDN?", "idn", 4000 * scale, false},
        {"STAT:OPER:COND?", "cond", 4000 * scale, false},
        {"CVT read of 10", "cvt", 3000 * scale, false},
        {"FIFO read of 1000", "fifo", 500 * scale, true},
    };
    char text[256];
    double readings[1000];
    // Each call reports success as a bool, and false makes Time end the benchmark. A negative
    // status is a failure; zero and positive ones, which are warnings, pass.
    std::map<std::string, std::function<bool()>> ours = {
        {"*IDN?", [&] { return cmdString(session, "*IDN?", sizeof text, text) >= 0; }},
        {"STAT:OPER:COND?",
         [&] {
             int32_t v;
             return cmdInt32(session, "STAT:OPER:COND?", &v) >= 0;
         }},
        {"CVT read of 10", [&] { return readCvt(session, 10, 10, readings) >= 0; }},
        {"FIFO read of 1000",
         [&] {
             int32_t n = 0;
             // A short read would be cheaper than a full one and flatter the rate, so fewer than
             // 1000 readings count as a failure.
             return readFifo(session, 1000, 1000, readings, &n) >= 0 && n == 1000;
         }},
    };
    // The same four calls through the traced copy. Its session number belongs to that copy and
    // must not be mixed with the functions of the first.
    std::map<std::string, std::function<bool()>> oursTraced = {
        {"*IDN?", [&] { return tracedString(traced, "*IDN?", sizeof text, text) >= 0; }},
        {"STAT:OPER:COND?",
         [&] {
             int32_t v;
             return tracedInt32(traced, "STAT:OPER:COND?", &v) >= 0;
         }},
        {"CVT read of 10", [&] { return tracedCvt(traced, 10, 10, readings) >= 0; }},
        {"FIFO read of 1000",
         [&] {
             int32_t n = 0;
             return tracedFifo(traced, 1000, 1000, readings, &n) >= 0 && n == 1000;
         }},
    };
    std::vector<double> values;
    // The range 10:19 includes both ends, so it asks for ten values, the same number as the
    // driver's call.
    std::map<std::string, std::function<bool()>> loop = {
        {"*IDN?", [&] { return plain.Query("*IDN?", &reply); }},
        {"STAT:OPER:COND?", [&] { return plain.Query("STAT:OPER:COND?", &reply); }},
        {"CVT read of 10", [&] { return plain.QueryReals("SENS:DATA:CVT? (@10:19)", &values); }},
        {"FIFO read of 1000",
         [&] {
             return plain.QueryReals("SENS:DATA:FIFO:PART? 1000", &values) && values.size() == 1000;
         }},
    };
    // Supplies exactly what one batch reads: 50 operations need 50,000 readings. It is called
    // outside Time, and the *OPC? reply holds the program until the fill is handled, so its cost
    // is in no sample.
    auto fill = [&](int count) {
        plain.Send("SIM:FIFO:FILL " + std::to_string(count * 1000));
        plain.Query("*OPC?", &reply);
    };

    // samples[op][client] over the rounds. Each round alternates the clients
    // in small batches, so that a change in the machine's load meets all alike.
    std::map<std::string, std::map<std::string, std::vector<Sample>>> samples;
    // The order is fixed: the positions match the slots of total below, and the report picks out
    // entries 0, 1 and 3 by position.
    const char* clients[] = {"plain socket", "our driver", "pyvisa-py", "ours, trace on",
                             "ours, error check on"};
    constexpr int kBatches = 10;
    auto add = [](Sample* total, const Sample& s) {
        total->wall += s.wall;
        total->cpu += s.cpu;
    };
    for (int r = 0; r < rounds; ++r) {
        for (const auto& op : ops) {
            const int batch = op.count / kBatches;
            // One running sum per client; slot 4 is filled for *IDN? only.
            Sample total[5];
            bool idn = std::string(op.name) == "*IDN?";
            for (int b = 0; b < kBatches; ++b) {
                if (op.fifo) fill(batch);
                add(&total[0], Time(batch, loop[op.name]));
                // Traced and untraced take turns at going first.
                if (op.fifo) fill(batch);
                // Odd batches run plain, traced, untraced, pyvisa-py; even ones run plain,
                // untraced, traced, pyvisa-py. Over ten batches each driver copy goes first five
                // times.
                if (b % 2) add(&total[3], Time(batch, oursTraced[op.name]));
                if (op.fifo) fill(batch);
                add(&total[1], Time(batch, ours[op.name]));
                if (b % 2 == 0) {
                    if (op.fifo) fill(batch);
                    add(&total[3], Time(batch, oursTraced[op.name]));
                }
                if (op.fifo) fill(batch);
                // The Python process times this batch itself, since the processor time read in
                // this thread would not include its work.
                add(&total[2], pyvisa.Run(op.pyvisaName, batch));
                if (idn)
                    add(&total[4], Time(batch, [&] {
                        return cmdString(checked, "*IDN?", sizeof text, text) >= 0;
                    }));
            }
            // Slot 4 is left out for the other operations: its zero times would otherwise become
            // divisors in the report.
            for (int c = 0; c < (idn ? 5 : 4); ++c)
                samples[op.name][clients[c]].push_back(total[c]);
        }
    }

    std::printf("Stack benchmark: %d interleaved rounds, medians; simulator on 127.0.0.1:%d\n\n",
                rounds, sim.Port());
    std::printf("%-20s %-22s %12s %14s %10s %10s\n", "operation", "client", "ops/s", "CPU us/op",
                "ops ratio", "CPU ratio");
    bool qpsGoal = true, cpuGoal = true, traceGoal = true;
    double worstTraceCost = 0;
    for (const auto& op : ops) {
        double baseRate = 0, baseCpu = 0, oursRate = 0;
        for (const char* client : clients) {
            // Uses find because indexing would insert an empty list for a client that did not run
            // the operation, and Median needs at least one value.
            auto it = samples[op.name].find(client);
            if (it == samples[op.name].end()) continue;
            std::vector<double> rate, cpu;
            // The number of operations really run in a round, after the rounding down of the batch
            // size.
            const int done = op.count / kBatches * kBatches;
            for (const auto& s : it->second) {
                rate.push_back(done / s.wall);
                cpu.push_back(s.cpu / done * 1e6);
            }
            double r = Median(rate), c = Median(cpu);
            // Comparing pointers is enough, as client is taken from this same array. The plain
            // loop has to come first, since the ratios of every later row divide by its figures.
            if (client == clients[0]) {
                baseRate = r;
                baseCpu = c;
            }
            std::printf("%-20s %-22s %12.0f %14.1f %10.2f %10.2f\n", op.name, client, r, c,
                        r / baseRate, c / baseCpu);
            if (client == clients[1]) {
                // With a plain loop at 50,000 ops/s the driver needs 45,000. One operation below
                // the mark fails the goal for the whole run.
                qpsGoal = qpsGoal && r >= 0.9 * baseRate;
                cpuGoal = cpuGoal && c <= 1.25 * baseCpu;
                oursRate = r;
            }
            if (client == clients[3]) {
                // The share of speed lost against the untraced driver, whose row comes earlier in
                // the array: 45,000 against 50,000 ops/s is a cost of 0.10. A traced run that
                // happens to be faster gives a negative cost, and the worst figure then stays at
                // 0.
                const double cost = 1 - r / oursRate;
                worstTraceCost = std::max(worstTraceCost, cost);
                traceGoal = traceGoal && cost < 0.15;
            }
        }
        std::printf("\n");
    }
    std::printf("goal: our driver within 10 %% of the plain loop's ops/s: %s\n",
                qpsGoal ? "met" : "NOT met");
    std::printf("goal: our driver's CPU per op within 1.25 x the plain loop's: %s\n",
                cpuGoal ? "met" : "NOT met");
    std::printf("goal: the trace costs under 15 %% of our driver's ops/s (worst %.1f %%): %s\n",
                worstTraceCost * 100, traceGoal ? "met" : "NOT met");
    std::error_code sizeError;
    // The size has to be read before the file is removed below.
    std::printf("trace written: %.1f MB\n", std::filesystem::file_size(trace, sizeError) / 1e6);
    std::remove(trace.c_str());
    // The copy is still loaded, but unlinking a mapped library only takes away its name; the
    // mapping stays valid until it is unloaded.
    std::remove(tracedCopy.c_str());
    rmdir(dir);
    // Missed goals are reported in the text only and do not change the exit status.
    return 0;
}
