// Auto update against the simulated instrument with the program's own timer,
// in two phases: trigger source IMM (grid refreshes per second), then HOLD
// with no trigger (the reader waits for the measurement to end), followed by
// software triggers from the panel's Trigger button. Each phase gives the
// program's processor use (all threads) and the simulator's, and how often
// the operation condition was asked; the HOLD phase also gives how long a
// trigger takes to reach the grid. Last, the peak resident memory.
//
//   auto_update_bench [seconds per phase]      (default 10)
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "instrument/drv_instr_obj.h"
#include "live_stack.h"
#include "panels/measure/pan1_dlg.h"
#include "panels/measure/pan1_obj.h"
#include "platform/message_box.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"

namespace {

constexpr int kTriggers = 20;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process, from /proc.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    const size_t close = stat.rfind(')');  // the name may hold blanks
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CountLogged(const LiveStack& stack, const std::string& line) {
    const std::vector<std::string> lines = stack.LogLines();
    return static_cast<long>(std::count(lines.begin(), lines.end(), line));
}

// What one measured stretch cost, per second of it.
struct Cost {
    double pollsPerSecond = 0;
    double programPercent = 0;    // of one core
    double simulatorPercent = 0;  // of one core
};

// One measured stretch: processor time of both sides and the polls asked.
class Window {
public:
    Window(LiveStack& stack, CPan1Dlg* dlg) : stack_(stack), dlg_(dlg) {}
    void Begin() {
        drawn_ = dlg_->GridDrawCount();
        cpu_ = CpuSeconds();
        simCpu_ = ProcessCpuSeconds(stack_.Sim().Pid());
        polls_ = CountLogged(stack_, "STAT:OPER:COND?");
        start_ = std::chrono::steady_clock::now();
    }
    Cost End(const char* what) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        const double cpu = CpuSeconds() - cpu_;
        const double simCpu = ProcessCpuSeconds(stack_.Sim().Pid()) - simCpu_;
        const long polls = CountLogged(stack_, "STAT:OPER:COND?") - polls_;
        const long long drawn = dlg_->GridDrawCount() - drawn_;
        std::printf("%s over %.1f s: %lld grid refreshes (%.2f per second)\n", what, wall, drawn,
                    drawn / wall);
        std::printf("  program cpu %.3f s, %.2f %% of one core; simulator %.2f %%\n", cpu,
                    100.0 * cpu / wall, 100.0 * simCpu / wall);
        std::printf("  operation condition asked %ld times, %.0f per second\n", polls,
                    polls / wall);
        return {polls / wall, 100.0 * cpu / wall, 100.0 * simCpu / wall};
    }

private:
    LiveStack& stack_;
    CPan1Dlg* dlg_;
    long long drawn_ = 0;
    double cpu_ = 0, simCpu_ = 0;
    long polls_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    CSfpApp app(argc, argv);

    LiveStack stack;
    if (!stack.Error().empty()) {
        std::fprintf(stderr, "auto_update_bench: %s\n", stack.Error().c_str());
        return 1;
    }
    const uint32_t session = stack.Open();
    if (!session) {
        std::fprintf(stderr, "auto_update_bench: cannot open the simulator\n");
        return 1;
    }
    // As the program opens it: every command and query followed by its status check.
    stack.Api().errorQueryDetect(session, 1);
    auto* live = new CDrvInstrObj(session, stack.TakeLibrary());
    if (!app.StartWithInstrument(std::unique_ptr<CInstrObj>(live))) return 1;
    int messages = 0;
    SetMessageHandler([&](const std::string& text, MsgButtons) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return MsgAnswer::Ok;
    });

    auto* panel = qobject_cast<CPan1Obj*>(app.mainPanel);
    CPan1Dlg* dlg = panel->Dlg();
    auto* trigger = dlg->findChild<QPushButton*>(QString::number(Pan1DlgIds::kTrigger));
    Window window(stack, dlg);
    Cost immediate, waiting;
    std::vector<double> latenciesMs;

    // Each step runs when the one before has finished; the last ends the loop.
    std::vector<std::function<void(std::function<void()>)>> steps;
    auto after = [&](int ms, std::function<void()> next) {
        QTimer::singleShot(ms, Qt::PreciseTimer, &app, std::move(next));
    };
    auto toggle = [&] { app.mainWnd->OnCommand(kIdmAutoUpdate); };
    auto whenIdle = [&](std::function<void()> next) {
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&app, poll, next] {
            if (app.readingState.load() != kReadingIdle) return;
            poll->deleteLater();
            next();
        });
        poll->start(10);
    };
    steps.push_back([&](std::function<void()> next) {
        live->SetTrigSource("IMM");
        toggle();
        after(500, [&, next] {
            window.Begin();
            after(seconds * 1000, [&, next] {
                immediate = window.End("IMM");
                toggle();
                whenIdle(next);
            });
        });
    });
    steps.push_back([&](std::function<void()> next) {
        live->SetTrigSource("HOLD");
        toggle();
        after(500, [&, next] {
            window.Begin();
            after(seconds * 1000, [&, next] {
                waiting = window.End("HOLD, waiting");
                next();
            });
        });
    });
    // Triggers one at a time: each timed from the click to the grid's redraw.
    std::function<void(int, std::function<void()>)> triggerOnce = [&](int left,
                                                                      std::function<void()> next) {
        if (left == 0) return next();
        const long long drawn = dlg->GridDrawCount();
        auto* clock = new QElapsedTimer;
        clock->start();
        trigger->click();
        auto* poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&, poll, clock, drawn, left, next] {
            if (dlg->GridDrawCount() == drawn) return;
            latenciesMs.push_back(clock->nsecsElapsed() / 1e6);
            delete clock;
            poll->deleteLater();
            // Past the reader's restart, so the next trigger finds it waiting.
            after(400, [&, left, next] { triggerOnce(left - 1, next); });
        });
        poll->start(1);
    };
    steps.push_back([&](std::function<void()> next) { triggerOnce(kTriggers, next); });
    steps.push_back([&](std::function<void()> next) {
        toggle();
        whenIdle(next);
    });
    std::function<void(size_t)> run = [&](size_t i) {
        if (i == steps.size()) return QCoreApplication::exit(0);
        steps[i]([&, i] { run(i + 1); });
    };
    QTimer::singleShot(0, &app, [&] { run(0); });
    app.exec();
    app.CloseMainWindow();

    if (!latenciesMs.empty()) {
        double sum = 0, worst = 0;
        for (double ms : latenciesMs) {
            sum += ms;
            worst = std::max(worst, ms);
        }
        std::printf(
            "HOLD, triggered: %zu triggers reached the grid in %.1f ms on average, "
            "%.1f ms at most (tick %d ms)\n",
            latenciesMs.size(), sum / latenciesMs.size(), worst, CMainWnd::kTickPeriodMs);
    }
    // An event-driven wait, the yardstick of the HOLD wait, asks nothing and
    // costs nothing; the refresh at the full IMM rate shows what a poll costs.
    const double immediateCpu = immediate.programPercent + immediate.simulatorPercent;
    std::printf(
        "HOLD wait beside its reference: ours %.1f polls a second, program %.2f %% and "
        "simulator %.2f %% of a core (%.1fx the IMM refresh); an event-driven wait 0 polls, "
        "0 %%; goal at most 25 polls a second and 0.4 %% each\n",
        waiting.pollsPerSecond, waiting.programPercent, waiting.simulatorPercent,
        immediateCpu > 0 ? (waiting.programPercent + waiting.simulatorPercent) / immediateCpu
                         : 0.0);
    std::printf("peak resident memory: %.1f MB\n", PeakResidentKb() / 1024.0);
    std::printf("messages shown: %d\n", messages);
    return messages == 0 ? 0 : 1;
}
