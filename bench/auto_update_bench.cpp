// Auto update against the simulated instrument (trigger source IMM) with the
// program's own timer: grid refreshes per second over the run, the process's
// CPU use (all threads) and its peak resident memory.
//
//   auto_update_bench [seconds]      (default 20)
#include <sys/resource.h>

#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "instrument/drv_instr_obj.h"
#include "live_stack.h"
#include "panels/measure/pan1_dlg.h"
#include "panels/measure/pan1_obj.h"
#include "platform/message_box.h"
#include "resources/app_ids.h"

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long PeakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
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
    auto* live = new CDrvInstrObj(session, stack.TakeLibrary());
    if (!app.StartWithInstrument(std::unique_ptr<CInstrObj>(live))) return 1;
    int messages = 0;
    SetMessageHandler([&](const std::string& text, MsgButtons) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return MsgAnswer::Ok;
    });
    live->SetTrigSource("IMM");

    CPan1Dlg* dlg = qobject_cast<CPan1Obj*>(app.mainPanel)->Dlg();
    app.mainWnd->OnCommand(kIdmAutoUpdate);
    const long long drawnBefore = dlg->GridDrawCount();
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();

    double wall = 0, cpu = 0;
    long long drawn = 0;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu = CpuSeconds() - cpuBefore;
        drawn = dlg->GridDrawCount() - drawnBefore;
        // Auto update off; the next ticks stop the reader, then the program ends.
        app.mainWnd->OnCommand(kIdmAutoUpdate);
        QTimer::singleShot(1000, &app, [] { QCoreApplication::exit(0); });
    });
    app.exec();
    app.CloseMainWindow();

    std::printf("auto update over %.1f s: %lld grid refreshes, %.2f per second\n", wall, drawn,
                drawn / wall);
    std::printf("cpu: %.3f s, %.2f %% of one core\n", cpu, 100.0 * cpu / wall);
    std::printf("peak resident memory: %.1f MB\n", PeakResidentKb() / 1024.0);
    std::printf("messages shown: %d\n", messages);
    return 0;
}
