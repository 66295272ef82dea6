#include "app/sfp_app.h"

#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <clocale>

#include "app/main_wnd.h"
#include "app/normal_cursor_scope.h"
#include "app/panel.h"
#include "app/panel_table.h"
#include "app/program_icon.h"
#include "app/select_instr_dlg.h"
#include "common/accessible_check_button.h"
#include "instrument/discovery.h"
#include "instrument/report_instr_status.h"
#include "platform/message_box.h"
#include "platform/qt_message_box.h"
#include "resources/app_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kWindowTitle = 5006;

std::string JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return line;
}

std::string ToLower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CSfpApp::CSfpApp(int& argc, char** argv)
    : QApplication(argc, argv), commandLine(JoinArguments(argc, argv)) {
    // The program ends through its own exit sequence, not when a message box
    // shown before the main window closes.
    setQuitOnLastWindowClosed(false);
    // The window system matches the windows with the desktop entry by its name.
    setDesktopFileName(kDesktopFileName);
    setWindowIcon(ProgramIcon());
    // The toolkit takes the desktop's locale; numbers in instrument texts and
    // in the driver library always use a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // After the toolkit's own interfaces, so these take precedence.
    CAccessibleCheckButton::Install();
}

CSfpApp::~CSfpApp() {
    CloseMainWindow();
    SetReportInstrument(nullptr);
    SetTimerSlowdownHook(nullptr);
    SetTimerStopHook(nullptr);
}

CSfpApp* CSfpApp::Instance() { return qobject_cast<CSfpApp*>(QCoreApplication::instance()); }

void CSfpApp::ApplyDialogColours() {
    // Light grey with black text for every dialog and message box.
    // A disabled control keeps its grey text, or it would look usable.
    QPalette palette = QApplication::palette();
    const QColor grey(192, 192, 192), greyText(128, 128, 128);
    palette.setColor(QPalette::Window, grey);
    palette.setColor(QPalette::Button, grey);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, Qt::black);
        palette.setColor(QPalette::Inactive, role, Qt::black);
        palette.setColor(QPalette::Disabled, role, greyText);
    }
    // A disabled field is filled grey, not white, so it does not look ready
    // for typing.
    palette.setColor(QPalette::Disabled, QPalette::Base, grey);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Dark, greyText);
    QApplication::setPalette(palette);
}

void CSfpApp::CreateMainWindow() {
    closing_ = false;
    mainWnd = new CMainWnd();
    if (useToolkitMessageBoxes) {
        InstallQtMessageHandler(QString::fromStdString(LoadString(kWindowTitle)));
        InstallQtBeep();
    }
    // Reports of instrument failures stop timer 1 while they are shown and
    // then slow it down for the rest of the run.
    SetTimerSlowdownHook([] {
        if (CSfpApp* app = Instance(); app && app->mainWnd) app->mainWnd->SlowDownTicks();
    });
    SetTimerStopHook([] {
        if (CSfpApp* app = Instance(); app && app->mainWnd) app->mainWnd->PauseTicks();
    });
}

bool CSfpApp::InitInstance() {
    ApplyDialogColours();
    commandLine = ToLower(commandLine);
    CreateMainWindow();
    mainWnd->SetBusy(true);
    uint32_t colour = activeColour;
    ConnectionTarget target{instrument, colour, instrAddress, instrSlot};
    DiscoveryUi ui;
    ui.waitCursor = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    ui.chooseInstrument = [this](const std::vector<std::string>& candidates) {
        NormalCursorScope normal;
        CSelectInstrDlg dlg(mainWnd, candidates);
        return dlg.Choose();
    };
    // Its message boxes get the normal cursor: the window is busy.
    const ConnectOutcome outcome = ConnectInstrument(target, commandLine, ui);
    activeColour = colour;
    if (outcome == ConnectOutcome::Fatal || !instrument) {
        // The driver library cannot serve the program: nothing more starts.
        CloseMainWindow();
        return false;
    }
    return FinishStartSequence();
}

bool CSfpApp::StartWithInstrument(std::unique_ptr<CInstrObj> instrumentToUse) {
    if (mainWnd || !instrumentToUse) return false;
    ApplyDialogColours();
    commandLine = ToLower(commandLine);
    CreateMainWindow();
    mainWnd->SetBusy(true);
    // The caller has set what the connection step would have.
    instrument = std::move(instrumentToUse);
    return FinishStartSequence();
}

void CSfpApp::RegisterPanels() {
    // Registry order is the order the timer ticks them and exit destroys them.
    for (const PanelRow& row : PanelTable()) {
        std::unique_ptr<CPanel> panel = row.create();
        if (row.command == kIdmMainPanel) mainPanel = panel.get();
        panels_.push_back(panel.get());
        objects.push_back(std::move(panel));
    }
}

bool CSfpApp::FinishStartSequence() {
    SetReportInstrument(instrument.get());
    RegisterPanels();
    mainWnd->StartTickTimer(CMainWnd::kTickPeriodMs);
    mainWnd->OnCommand(kIdmMainPanel);
    if (closing_ || !mainWnd) return false;
    // Placed from the main panel dialog's size, not the window's own.
    if (mainPanel && mainPanel->dialog) {
        const QSize size = mainPanel->dialog->frameGeometry().size();
        const QRect desktop = QGuiApplication::primaryScreen()->geometry();
        mainWnd->move((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2);
    }
    mainWnd->SetBusy(false);
    mainWnd->show();
    return true;
}

CSFPObject* CSfpApp::FindObject(const std::string& name) const {
    for (const auto& object : objects)
        if (object->name == name) return object.get();
    return nullptr;
}

CPanel* CSfpApp::PanelFor(const PanelRow& row) const {
    const size_t index = PanelIndex(row);
    return index < panels_.size() ? panels_[index] : nullptr;
}

void CSfpApp::RequestClose() {
    if (closing_ || !mainWnd) return;
    closing_ = true;
    mainWnd->StopTickTimer();
    QTimer::singleShot(0, this, [this] { CloseMainWindow(); });
}

void CSfpApp::CloseMainWindow() {
    if (!mainWnd) return;
    closing_ = true;
    // The window and its panel dialogs go first; the window object stays
    // until the rest is cleaned up.
    mainWnd->PrepareToClose();
    mainWnd->hide();
    for (CPanel* panel : panels_) panel->ReleaseAtExit();
    currentPanel = nullptr;
    mainPanel = nullptr;
    panels_.clear();
    for (auto& object : objects) object.reset();
    objects.clear();
    SetReportInstrument(nullptr);
    instrument.reset();
    delete mainWnd;
    mainWnd = nullptr;
    readingState = 0;
    CMainWnd::autoUpdateOn = false;
    if (quitWhenClosed) quit();
}
