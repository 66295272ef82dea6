// Developer tool: renders every panel dialog inside the main window and every
// small dialog of the shell to PNG files, offscreen, over the emulated
// instrument. Usage: k5830-render [output folder] (default out/render).
#include <QDir>
#include <QPixmap>
#include <QTextBrowser>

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
#include "instrument/discovery.h"
#include "instrument/emul_instr_obj.h"
#include "panels/trigger/trig_wait_dlg.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "resources/app_ids.h"

namespace {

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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int appArgc = 1;
    CSfpApp app(appArgc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString("out/render");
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
        ok &= Save(wnd, folder, ("panel_" + std::string(row.key)).c_str());
    }
    wnd->OnCommand(kIdmMainPanel);
    {
        CAboutDlg about(wnd);
        ok &= Save(&about, folder, "dialog_about");
    }
    {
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
    {
        CHelpViewer help(nullptr);
        help.ShowContents();
        ok &= Save(&help, folder, "help_contents");
    }
    for (const std::string& text : said) std::printf("message: %s\n", text.c_str());
    app.CloseMainWindow();
    return ok ? 0 : 1;
}
