// The SCPI trace window under a flood: a driver thread hands it lines as
// fast as our driver can make calls on 127.0.0.1 (about 25,000 a second),
// and every 250 ms the window's timer takes the batch into its 100,000 kept
// lines and the view repaints. Per batch: the user-interface thread's
// processor time, as a share of the period. Goal: under 5 % of a core.
//
//   scpi_trace_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench_timing.h"
#include "data/scpi_trace_wnd.h"
#include "resources/data_ids.h"

namespace {

constexpr double kGoalPercent = 5.0;
constexpr int kLinesPerSecond = 25000;

// A line as the driver writes it for a status poll.
std::string TraceLine(long n) {
    return "2026-12-18 23:45:01." + std::to_string(100000 + n % 900000) +
           " kvd5830_cmdInt32_Q sent \"STAT:OPER:COND?\" sent \"*STB?\" reply \"+0\" reply "
           "\"0\" status 0 took 0.041 ms";
}

void BM_FloodBatch(benchmark::State& state) {
    CScpiTraceWnd window(nullptr);  // no instrument: the batches come from here
    window.show();
    std::vector<std::string> fill;
    for (long n = 0; n < static_cast<long>(CTraceLines::kMaxLines); ++n)
        fill.push_back(TraceLine(n));
    window.Lines()->Append(fill);  // already full: every batch drops as many as it adds
    QApplication::processEvents();
    const long batch = kLinesPerSecond * CScpiTraceWnd::kBatchPeriodMs / 1000;
    std::vector<double> cpu;
    long n = 0;
    for (auto _ : state) {
        // The driver's thread hands over a period's lines through the callback.
        std::thread driver([&window, batch, from = n] {
            for (long i = 0; i < batch; ++i)
                CTraceSink::Receive(TraceLine(from + i).c_str(), window.Sink());
        });
        driver.join();
        n += batch;
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        window.TakeBatch();
        QApplication::processEvents();
        window.findChild<QTableView*>(QString::number(ScpiTraceWndIds::kLines))
            ->viewport()
            ->repaint();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    const Spread c = SpreadOf(cpu);
    const double medianShare = 100.0 * c.median / CScpiTraceWnd::kBatchPeriodMs;
    const double worstShare = 100.0 * c.worst / CScpiTraceWnd::kBatchPeriodMs;
    state.counters["cpu_median_ms"] = c.median;
    state.counters["cpu_worst_ms"] = c.worst;
    state.counters["share_median_pct"] = medianShare;
    std::printf(
        "trace flood, %d lines/s in batches of %ld every %d ms, %zu kept: user-interface "
        "processor time per batch median %.3f ms (%.2f %% of a core), worst %.3f ms "
        "(%.2f %%); goal < %.0f %% %s\n",
        kLinesPerSecond, batch, CScpiTraceWnd::kBatchPeriodMs, window.Lines()->KeptCount(),
        c.median, medianShare, c.worst, worstShare, kGoalPercent,
        medianShare < kGoalPercent ? "met" : "MISSED");
}

BENCHMARK(BM_FloodBatch)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
