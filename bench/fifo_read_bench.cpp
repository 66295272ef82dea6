// "Read Fifo" of 1000 readings live against the simulated instrument: from
// the click on the button to the grid repainted with the new readings, over
// the real driver and VISA libraries. Prints the median and the spread.
//
//   fifo_read_bench [reads]      (default 50)
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/main_wnd.h"
#include "app/panel.h"
#include "app/sfp_app.h"
#include "instrument/drv_instr_obj.h"
#include "live_stack.h"
#include "panels/measure/fifo_dlg.h"
#include "platform/message_box.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"

namespace {

// Counts the paints of the watched dialog.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the event go on to the dialog, which therefore still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Has to come before CSfpApp is built, since Qt picks its platform plugin when the application
    // object is made. A value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int reads = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    CSfpApp app(argc, argv);

    LiveStack stack;
    if (!stack.Error().empty()) {
        std::fprintf(stderr, "fifo_read_bench: %s\n", stack.Error().c_str());
        return 1;
    }
    const uint32_t session = stack.Open();
    if (!session) {
        std::fprintf(stderr, "fifo_read_bench: cannot open the simulator\n");
        return 1;
    }
    // The application takes ownership through the unique_ptr below; live stays as a plain pointer
    // for the direct commands in the read loop.
    auto* live = new CDrvInstrObj(session, stack.TakeLibrary());
    if (!app.StartWithInstrument(std::unique_ptr<CInstrObj>(live))) return 1;
    app.mainWnd->StopTickTimer();
    int messages = 0;
    // Answers Ok at once, so that no one has to press a button, and counts the message, which
    // makes the exit status 1.
    SetMessageHandler([&](const std::string& text, MsgButtons) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return MsgAnswer::Ok;
    });

    app.mainWnd->OnCommand(kIdmFifo);
    // A missing or different dialog gives a null dlg and so a null button, which lets the single
    // check below cover both cases.
    auto* dlg = qobject_cast<CFifoDlg*>(app.currentPanel->dialog.data());
    auto* button =
        dlg ? dlg->findChild<QAbstractButton*>(QString::number(FifoDlgIds::kReadFifo)) : nullptr;
    if (!button) {
        std::fprintf(stderr, "fifo_read_bench: no FIFO panel\n");
        return 1;
    }
    // The window shows as the program's does: exposed and painted once, which
    // places the grid.
    const auto shown = std::chrono::steady_clock::now();
    // The native window handle can be null until the window is created, so it is tested before
    // isExposed. After 10 seconds the loop gives up, and the GridRect check decides whether a
    // paint took place.
    while (!(dlg->window()->windowHandle() && dlg->window()->windowHandle()->isExposed()) &&
           std::chrono::steady_clock::now() - shown < std::chrono::seconds(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    if (dlg->GridRect().isNull()) {
        std::fprintf(stderr, "fifo_read_bench: the panel was never painted\n");
        return 1;
    }
    PaintCounter counter;
    dlg->installEventFilter(&counter);

    std::vector<double> ms;
    int unpainted = 0, wrong = 0;
    // Runs reads + 1 times: the default of 50 makes 51 clicks and 50 samples. As reads is at least
    // 1, ms is never empty when front and back are used below.
    for (int i = 0; i <= reads; ++i) {  // read 0 warms up
        live->SendCommand("SIM:FIFO:FILL 1000");
        live->GetFifoCount();  // the fill is done once this answers
        const int paintsBefore = counter.paints;
        const auto start = std::chrono::steady_clock::now();
        // The loop handles no events itself between the click and the second clock reading, so a
        // repaint is counted only if it happens inside click(). One left pending would make the
        // read count as unpainted.
        button->click();
        const auto end = std::chrono::steady_clock::now();
        if (counter.paints == paintsBefore) ++unpainted;
        // Checked after the clock has stopped, so it adds nothing to the sample. The warm-up read
        // is held to both checks too, though its time is dropped.
        if (dlg->CellText(0).isEmpty() || dlg->CellText(0) == "No Data") ++wrong;
        if (i > 0) ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    dlg->removeEventFilter(&counter);
    app.CloseMainWindow();

    std::sort(ms.begin(), ms.end());
    // An even count averages the two middle samples: for 50 reads, those at index 24 and 25.
    const double median =
        ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::printf("Read Fifo of 1000 readings, click to repainted grid, %zu reads:\n", ms.size());
    std::printf("  median %.3f ms, min %.3f ms, max %.3f ms (goal: median under 5 ms)\n", median,
                ms.front(), ms.back());
    std::printf("reads without a repaint: %d, without readings: %d, messages shown: %d\n",
                unpainted, wrong, messages);
    // The goal printed above does not affect the exit status; only a missing repaint, missing
    // readings or a message does.
    return unpainted || wrong || messages ? 1 : 0;
}
