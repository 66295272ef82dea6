// A knob drag and a slide-switch drag replayed offscreen on the trigger
// panel's selectors: the time from each mouse move to the repainted selector
// (the move's handler repaints before it returns; queued work is drained
// too), median and worst per move. Goal: worst under 4 ms, so a drag follows
// the mouse at display rate.
//
//   selector_drag_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "panels/trigger/rotary_selector.h"
#include "panels/trigger/selector_hooks.h"
#include "panels/trigger/slide_switch.h"
#include "resources/string_table.h"

namespace {

constexpr double kGoalMs = 4.0;

// The trigger panel's area with its trigger knob and trigger line switch.
struct Panel {
    QWidget dialog;
    CRotarySelector* knob;
    CSlideSwitch* lever;
    uint32_t now = 0;
    SelectorClock previous;

    Panel() {
        dialog.setFont(DialogFont());
        dialog.resize(DluToPixelsX(361), DluToPixelsY(217));
        knob = new CRotarySelector(LoadString(15), LoadString(16), &dialog,
                                   DluRect(4, 20, 105, 112), 3.5, kPaletteBlue, 0x464);
        lever = new CSlideSwitch(&dialog, LoadString(17), LoadString(18), 0x465,
                                 DluRect(112, 20, 68, 112), PanelRgb(192, 192, 192), PanelColor(3),
                                 PanelColor(2), kPaletteBlue);
        // The grab pause and the drag start are the operator's time, not the
        // program's: the clock is moved by hand.
        previous = SetSelectorClock({[this] { return now; }, [this](uint32_t ms) { now += ms; }});
        dialog.show();
        QApplication::processEvents();
    }
    ~Panel() { SetSelectorClock(previous); }
};

// What the window system delivers to the widget holding the mouse, at a point
// in the dialog's client pixels.
void Send(CDrawnSelector* target, QEvent::Type type, const QPoint& at) {
    const QPointF local = at - target->geometry().topLeft();
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, target->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
    QApplication::sendEvent(target, &event);
}

// The thread's own processor time in ms: a move's cost without the time the
// thread spent waiting for a processor on a loaded machine.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Times each move of a drag; next gives each move from where the cursor is
// (a drag pulls the cursor onto the tick it chose, and the operator's hand
// goes on from there). Reports median and worst in ms, as wall time and as
// the thread's processor time.
void Replay(benchmark::State& state, const char* name, CDrawnSelector* target, QPoint cursor,
            const std::function<QPoint(QPoint)>& next) {
    const CursorMover previous = SetCursorMover([&cursor, target](const QPoint& global) {
        cursor = target->parentWidget()->mapFromGlobal(global);
    });
    std::vector<double> times, stepTimes, cpuTimes;  // every move; the moves that step; cpu
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    cpuTimes.reserve(times.capacity());
    for (auto _ : state) {
        const int before = target->GetSelection();
        cursor = next(cursor);
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        Send(target, QEvent::MouseMove, cursor);
        QApplication::processEvents();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        cpuTimes.push_back(ThreadCpuMs() - cpuStart);
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1e3);
        if (target->GetSelection() != before) stepTimes.push_back(times.back());
    }
    SetCursorMover(previous);
    std::sort(times.begin(), times.end());
    std::sort(stepTimes.begin(), stepTimes.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    const double median = times[times.size() / 2], worst = times.back();
    const double stepMedian = stepTimes.empty() ? 0 : stepTimes[stepTimes.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["worst_ms"] = worst;
    state.counters["step_median_ms"] = stepMedian;
    state.counters["cpu_worst_ms"] = cpuTimes.back();
    std::printf(
        "%s: %zu moves, median %.3f ms, worst %.3f ms (processor time: median %.3f, worst %.3f "
        "ms); %zu of them step the position, median %.3f ms; goal worst < %.0f ms %s\n",
        name, times.size(), median, worst, cpuTimes[cpuTimes.size() / 2], cpuTimes.back(),
        stepTimes.size(), stepMedian, kGoalMs, worst < kGoalMs ? "met" : "MISSED");
}

void BM_KnobDrag(benchmark::State& state) {
    Panel panel;
    CRotarySelector* knob = panel.knob;
    knob->SetSelection(3);
    const QPoint grip = knob->PointerHitBox().topLeft() + QPoint(1, 1);
    Send(knob, QEvent::MouseButtonPress, grip);
    // Round and round clockwise, 3 degrees a move, at radius 25.
    const CRotarySelector::Geometry g = knob->Layout();
    Replay(state, "knob drag", knob, grip, [&g](QPoint at) {
        const double a = std::atan2(g.cy - at.y(), at.x() - g.cx) - 3 * M_PI / 180;
        return QPoint(g.cx + static_cast<int>(25 * std::cos(a)),
                      g.cy - static_cast<int>(25 * std::sin(a)));
    });
    Send(knob, QEvent::MouseButtonRelease, knob->TickPoint(knob->GetSelection()));
}

void BM_SwitchDrag(benchmark::State& state) {
    Panel panel;
    CSlideSwitch* lever = panel.lever;
    const QPoint grip = lever->Lever().center();
    Send(lever, QEvent::MouseButtonPress, grip);
    panel.now += 100;
    // Down to the end of the track and back up, a pixel a move.
    const QRect track = lever->Track();
    int direction = 1;
    Replay(state, "switch drag", lever, grip, [&](QPoint at) {
        if (at.y() >= track.bottom() + 3) direction = -1;
        if (at.y() <= track.top() - 3) direction = 1;
        return at + QPoint(0, direction);
    });
    Send(lever, QEvent::MouseButtonRelease, lever->Lever().center());
}

BENCHMARK(BM_KnobDrag)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwitchDrag)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
