// Developer tool: renders every panel dialog inside the main window and every
// small dialog of the shell to PNG files, offscreen, over the emulated
// instrument (usage below).
#include <QDir>
#include <QGroupBox>
#include <QPixmap>
#include <QTabWidget>
#include <QTextBrowser>

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/about_dlg.h"
#include "app/main_wnd.h"
#include "app/panel_table.h"
#include "app/select_instr_dlg.h"
#include "app/self_test_wait_dlg.h"
#include "app/sfp_app.h"
#include "common/chan_sel_dlg.h"
#include "common/dialog_units.h"
#include "data/readings_chart_wnd.h"
#include "data/scpi_trace_wnd.h"
#include "instrument/discovery.h"
#include "instrument/emul_instr_obj.h"
#include "panels/algorithm/download_dlg.h"
#include "panels/algorithm/var_dlg.h"
#include "panels/trigger/trig_wait_dlg.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "resources/app_ids.h"
#include "resources/data_ids.h"

namespace {

const char* const kUsage =
    "usage: k5830-render [--help] [OUTPUT-FOLDER]\n"
    "Renders every panel and small dialog of the program to PNG files in\n"
    "OUTPUT-FOLDER (default out/render), offscreen, over the emulated instrument.\n";

// Showing the widget and then running the pending events lets layout and first paint settle before
// the grab, which takes this widget alone and not the rest of the screen. A failed write is
// printed and returned, not fatal, so the caller can go on to the next picture. The widget stays
// shown afterwards.
bool Save(QWidget* widget, const QString& folder, const char* name) {
    widget->show();
    QApplication::processEvents();
    const QString path = folder + "/" + name + ".png";
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", path.toLocal8Bit().constData());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An option-looking argument is a mistake, never a folder to write into.
    std::string mistake;
    // The count is tested first, so "-x out" is reported as too many arguments and not as an
    // unknown option. Help was handled above and wins whatever follows it.
    if (argc > 2)
        mistake = std::string("too many arguments: ") + argv[2];
    else if (!first.empty() && first[0] == '-')
        mistake = "unknown option: " + first;
    if (!mistake.empty()) {
        std::fprintf(stderr, "k5830-render: %s\n%s", mistake.c_str(), kUsage);
        // Exit status 2 means a usage mistake; 1 means that the folder, the start or at least one
        // picture failed.
        return 2;
    }
    // Must come before the application object, since Qt picks its platform plugin while that is
    // constructed. The final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A count of 1 passes on the program name only, keeping the folder argument from the
    // application. It is a named variable declared before app because QApplication takes the count
    // by reference and needs it for its whole life.
    int appArgc = 1;
    CSfpApp app(appArgc, argv);
    const QString folder =
        first.empty() ? QString("out/render") : QString::fromLocal8Bit(first.c_str());
    // mkpath also creates missing parent folders and succeeds when the folder already exists, so a
    // rerun writes over the earlier pictures.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "k5830-render: cannot create %s\n", folder.toLocal8Bit().constData());
        return 1;
    }
    app.instrAddress = "EMULATED";
    app.instrSlot = kNoSlot;
    app.activeColour = kEmulatedColour;
    if (!app.StartWithInstrument(std::make_unique<CEmulInstrObj>())) return 1;
    // Nothing waits for an operator: every message box answers OK.
    std::vector<std::string> said;
    SetMessageHandler([&said](const std::string& text, MsgButtons) {
        said.push_back(text);
        return MsgAnswer::Ok;
    });
    CMainWnd* wnd = app.mainWnd;
    bool ok = true;
    for (const PanelRow& row : PanelTable()) {
        wnd->OnCommand(row.command);
        // One tick, as a shown panel gets at once: its controls as they are
        // with nothing selected.
        wnd->OnTick();
        // The &= always evaluates Save, so one failure does not skip the remaining pictures, yet
        // ok stays false to the end. The row's key goes into the file name, so two rows with the
        // same key would overwrite each other.
        ok &= Save(wnd, folder, ("panel_" + std::string(row.key)).c_str());
    }
    wnd->OnCommand(kIdmMainPanel);
    {
        CAboutDlg about(wnd);
        ok &= Save(&about, folder, "dialog_about");
    }
    {
        // Each block ends the life of its dialog before the next one is built. Here the dialog is
        // shown and ticked once by hand before Save, so the picture has the state after a first
        // tick without waiting for a timer.
        CSelfTestWaitDlg wait(wnd);
        wait.show();
        wait.OnTimerTick();
        ok &= Save(&wait, folder, "dialog_self_test_wait");
    }
    {
        CCalWaitDlg wait(wnd);
        wait.show();
        wait.OnTimerTick();
        ok &= Save(&wait, folder, "dialog_calibration_wait");
    }
    {
        CSelectInstrDlg select(wnd, {"GPIB0::9::INSTR", "VXI0::24::INSTR"});
        ok &= Save(&select, folder, "dialog_select_instrument");
    }
    {
        CTrigWaitDlg wait(wnd);
        wait.Open();
        ok &= Save(&wait, folder, "dialog_trigger_wait");
    }
    // The channel selection sub-panel in both views, over a frame control
    // as a configuration panel places it.
    for (ChanSelMode mode : {ChanSelMode::MultipleChannels, ChanSelMode::ManualEntry}) {
        QWidget host;
        // The 8 extra dialog units leave a margin of 4 on each side of the frame placed at (4, 4).
        host.setFixedSize(
            DluRect(0, 0, CChanSelDlg::kWidthDlu + 8, CChanSelDlg::kHeightDlu + 8).size());
        // The host owns the frame as its Qt parent and deletes it, so there is no delete here.
        auto* frame = new QGroupBox(&host);
        frame->setGeometry(DluRect(4, 4, CChanSelDlg::kWidthDlu, CChanSelDlg::kHeightDlu));
        // Both passes get the same state except for the mode, so the two pictures differ by view
        // alone.
        ChanSelState state;
        state.channelIndex = 21;
        state.mode = mode;
        state.checks = {1, -1, -1, 1, -1, -1, -1, 1};
        state.manualText = "100,106,115:127";
        CChanSelDlg sel(&host, state, frame);
        const bool multiple = mode == ChanSelMode::MultipleChannels;
        // The host is grabbed, not sel, so that the picture includes the surrounding frame.
        ok &= Save(&host, folder,
                   multiple ? "subpanel_chan_sel_multiple" : "subpanel_chan_sel_manual");
    }
    // The algorithm panel's small dialogs as the panel opens them.
    {
        CDownloadDlg download(wnd, "ALG1", true);
        ok &= Save(&download, folder, "dialog_alg_download");
        CScalarVarDlg scalar(wnd, "ALG1");
        ok &= Save(&scalar, folder, "dialog_alg_scalar_var");
        CArrayVarDlg array(wnd, "ALG1");
        ok &= Save(&array, folder, "dialog_alg_array_var");
    }
    {
        CHelpViewer help(nullptr);
        help.ShowContents();
        ok &= Save(&help, folder, "help_contents");
    }
    // The Data menu's windows, with example readings and trace lines (the
    // emulated instrument reads 9.91e37 everywhere and sends no SCPI).
    {
        CReadingsChartWnd chart(nullptr);
        chart.RefreshChannels("100:103");
        chart.SetCharted({100, 101, 102, 103});
        const int64_t start = 1800000000000;
        // 400 samples 1500 ms apart span 598.5 seconds, about ten minutes.
        for (int n = 0; n < 400; ++n) {
            ReadingSample sample;
            sample.msecs = start + n * 1500;
            sample.base = 10;
            // Value i swings between i - 1 and i + 1, which keeps the curves at separate heights;
            // the added i in the sine also shifts their phase. A full wave takes about 126
            // samples, so roughly three fit in the chart.
            for (int i = 0; i < 10; ++i) sample.values.push_back(i + std::sin(n / 20.0 + i));
            chart.AddSample(sample);
        }
        ok &= Save(&chart, folder, "window_readings_chart");
        // The tab widget is found by its object name, the control id in decimal. The result is
        // used unchecked, so the id must match a tab widget in the window. Index 1 is the second
        // tab.
        chart.findChild<QTabWidget*>(QString::number(ReadingsChartWndIds::kViews))
            ->setCurrentIndex(1);
        ok &= Save(&chart, folder, "window_readings_chart_table");
    }
    {
        // The window gets a plain pointer while app keeps the instrument, and the block destroys
        // the window well before app.
        CScpiTraceWnd trace(app.instrument.get());
        trace.Lines()->Append(std::vector<std::string>{
            "2026-12-18 10:00:00.100200 kvd5830_cmd sent \"FORM PACK, 64\" sent \"*STB?\" reply "
            "\"0\" status 0 took 0.081 ms",
            "2026-12-18 10:00:00.100400 kvd5830_readCVT_Q sent \"SENS:DATA:CVT? (@10:19)\" reply "
            "<block of 80 bytes: 1.25, 0.5, -3, 9.91e+37, ...> status 0 took 0.204 ms",
            "2026-12-18 10:00:00.100700 kvd5830_cmd sent \"INIT\" sent \"*STB?\" reply \"0\" "
            "status 0 took 0.062 ms"});
        ok &= Save(&trace, folder, "window_scpi_trace");
    }
    // Texts collected by the message handler are printed last, so they do not mix with the lines
    // about the files. They do not affect the exit status.
    for (const std::string& text : said) std::printf("message: %s\n", text.c_str());
    app.CloseMainWindow();
    return ok ? 0 : 1;
}
