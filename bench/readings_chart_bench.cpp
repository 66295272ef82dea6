// The readings chart at its fullest: eight channels, ten minutes of readings
// at the auto update's fastest refresh (every 300 ms) or twice that, then one
// reading more added and the chart repainted, median and worst per reading.
// Goal: worst under 2 ms.
//
//   readings_chart_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QImage>
#include <QPainter>

#include "data/strip_traces.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench_timing.h"
#include "data/readings_chart_wnd.h"

namespace {

constexpr double kGoalMs = 2.0;
constexpr int64_t kStart = 1800000000000;

ReadingSample Reading(int64_t n, int periodMs) {
    ReadingSample sample;
    sample.msecs = kStart + n * periodMs;
    sample.base = 10;
    for (int i = 0; i < 10; ++i) sample.values.push_back(std::sin(n * 0.01 + i) * (i + 1));
    return sample;
}

// Shows chart with eight channels charted and ten minutes of readings, one
// each periodMs; returns the number of the next reading.
int64_t FillChart(CReadingsChartWnd& chart, int periodMs) {
    chart.RefreshChannels("100:107");
    chart.SetCharted({100, 101, 102, 103, 104, 105, 106, 107});
    chart.show();
    int64_t n = 0;
    for (; n <= CReadingHistory::kKeptMsecs / periodMs; ++n) chart.AddSample(Reading(n, periodMs));
    // The first pass paints the window just shown; the second runs what that
    // paint left posted, which is no cost of a reading.
    QApplication::processEvents();
    QApplication::processEvents();
    return n;
}

void BM_AddReadingAndRepaint(benchmark::State& state) {
    const int periodMs = static_cast<int>(state.range(0));
    CReadingsChartWnd chart(nullptr);
    int64_t n = FillChart(chart, periodMs);
    std::vector<double> wall, cpu;
    long unpainted = 0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        const long paints = chart.Traces()->PaintCount();
        chart.AddSample(Reading(n++, periodMs));
        // The chart's updates as the event loop runs them: the lines, the
        // shifted time axis and the rescaled value axis drawn and flushed.
        QApplication::processEvents();
        if (chart.Traces()->PaintCount() == paints) ++unpainted;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        wall.push_back(took.count() * 1e3);
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    const Spread w = SpreadOf(wall), c = SpreadOf(cpu);
    state.counters["points"] = static_cast<double>(chart.History().Samples().size() * 8);
    state.counters["median_ms"] = w.median;
    state.counters["worst_ms"] = w.worst;
    state.counters["cpu_worst_ms"] = c.worst;
    if (unpainted)
        std::printf("%ld readings were not repainted: the figures are void\n", unpainted);
    std::printf(
        "chart, 8 channels x %zu readings (one each %d ms): add and repaint median %.3f ms, "
        "99th percentile %.3f ms, worst %.3f ms (processor time: median %.3f, 99th percentile "
        "%.3f, worst %.3f ms); goal worst < %.0f ms %s\n",
        chart.History().Samples().size(), periodMs, w.median, w.p99, w.worst, c.median, c.p99,
        c.worst, kGoalMs, w.worst < kGoalMs ? "met" : "MISSED");
}

// The lines alone, drawn into an image of the window's size: the share of
// the repaint that grows with the readings kept.
void BM_LinesOnly(benchmark::State& state) {
    const int periodMs = static_cast<int>(state.range(0));
    CReadingsChartWnd chart(nullptr);
    FillChart(chart, periodMs);
    QImage image(chart.ChartView()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart.Traces()->paint(&painter, nullptr, nullptr);
    }
}

BENCHMARK(BM_LinesOnly)->Arg(300)->Arg(150)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_AddReadingAndRepaint)
    ->Arg(300)
    ->Arg(150)
    ->UseManualTime()
    ->Iterations(1000)
    ->Unit(benchmark::kMicrosecond);

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says so for every window shown: noise here.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints()"))) return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    previousHandler = qInstallMessageHandler(QuietHandler);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
