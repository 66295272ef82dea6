#include "app/main_wnd.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <utility>

#include "app/about_dlg.h"
#include "app/data_menu.h"
#include "app/guarded_call.h"
#include "app/normal_cursor_scope.h"
#include "app/object_conversion.h"
#include "app/panel_table.h"
#include "app/reading_state.h"
#include "app/self_test_job.h"
#include "app/self_test_wait_dlg.h"
#include "app/sfp_app.h"
#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"
#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/modal_scope.h"
#include "resources/app_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kMsgTitle = 5006;
constexpr int kMsgSelfTestConfirm = 127;
constexpr int kMsgCloseRefused = 128;
const char* const kSelfTestFailed = "Self Test Err";

CSfpApp* App() { return CSfpApp::Instance(); }

// A classic menu shows a mark on the checked entry and nothing on the others;
// a checkable Qt entry would show an empty box, so an entry is checkable only
// while it carries the mark.
void SetMark(QAction* action, bool on) {
    if (!action) return;
    action->setCheckable(on);
    action->setChecked(on);
}
CInstrObj* Instrument() { return App()->instrument.get(); }

const char* const kDataMenuTitle = "&Data";

// True when a control under root answers key as its access key.
bool HasAccessKey(QWidget* root, const QKeySequence& key) {
    for (auto* button : root->findChildren<QAbstractButton*>())
        if (QKeySequence::mnemonic(button->text()) == key) return true;
    for (auto* label : root->findChildren<QLabel*>())
        if (label->buddy() && QKeySequence::mnemonic(label->text()) == key) return true;
    for (auto* group : root->findChildren<QGroupBox*>())
        if (QKeySequence::mnemonic(group->title()) == key) return true;
    return false;
}

bool OnUiThread() { return QThread::currentThread() == qApp->thread(); }

void SelfTestWorker(std::shared_ptr<SelfTestJob> job, CInstrObj* instrument) {
    try {
        const char* result = instrument->SelfTest();
        CMainWnd::SetSelfTestText(result ? result : "");
    } catch (const InstrFailure&) {
        CMainWnd::SetSelfTestText(kSelfTestFailed);
        // Its message boxes are handed to the user-interface thread, which
        // shows them over the wait dialog. A status of 0 means the failure's
        // own status is gone: the operator cancelled, and the clear and reset
        // that followed have overwritten it. Reporting 0 would announce a
        // success; the result box says "Self Test Err" instead.
        const int32_t status = instrument->TakeLastStatus();
        if (status != 0) ReportInstrStatus(status);
    }
    job->done->store(true);
}

}  // namespace

std::atomic<bool> CMainWnd::autoUpdateOn{false};
std::mutex CMainWnd::selfTestTextLock_;
std::string CMainWnd::selfTestText_;

std::string CMainWnd::SelfTestText() {
    std::lock_guard<std::mutex> lock(selfTestTextLock_);
    return selfTestText_;
}

void CMainWnd::SetSelfTestText(const std::string& text) {
    std::lock_guard<std::mutex> lock(selfTestTextLock_);
    selfTestText_ = text;
}

CMainWnd::CMainWnd() : QMainWindow(nullptr), markedPanelCommand(kIdmMainPanel) {
    setObjectName("MainWnd");
    // Caption, system menu and minimise box; no sizing border, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromStdString(LoadString(kMsgTitle)));
    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    client_->setAutoFillBackground(true);
    QPalette grey = client_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    client_->setPalette(grey);
    setCentralWidget(client_);
    // The panel dialogs come and go as its children.
    client_->installEventFilter(this);
    BuildMenu();
    setFixedSize(kWidth, kHeight);
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    move((desktop.width() - kWidth) / 2, (desktop.height() - kHeight) / 2);
    setMouseTracking(true);
    // Queued: the handler that opened the last box goes on to its end first.
    onLastModalLeftBefore_ = CModalScope::SetOnLastLeft([this] {
        if (heldCommand_ != 0)
            QMetaObject::invokeMethod(
                this, [this] { RunHeldCommand(); }, Qt::QueuedConnection);
    });
}

CMainWnd::~CMainWnd() {
    PrepareToClose();
    CModalScope::SetOnLastLeft(std::move(onLastModalLeftBefore_));
}

QAction* CMainWnd::AddCommand(QMenu* menu, const char* text, int id) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    actions_[id] = action;
    return action;
}

void CMainWnd::BuildMenu() {
    QMenuBar* bar = menuBar();
    QMenu* system = bar->addMenu("&System");
    AddCommand(system, "Self &Test", kIdmSelfTest);
    AddCommand(system, "&Syncronize", kIdmSyncronize);
    AddCommand(system, "&Auto Update", kIdmAutoUpdate);
    AddCommand(system, "&Reset", kIdmReset);
    system->addSeparator();
    AddCommand(system, "&Close", kIdmClose);
    QMenu* panels = bar->addMenu("&Panels");
    for (const PanelRow& row : PanelTable()) AddCommand(panels, row.menuText, row.command);
    QMenu* data = dataMenu_ = bar->addMenu(kDataMenuTitle);
    for (const DataRow& row : DataTable()) AddCommand(data, row.menuText, row.command);
    QMenu* help = bar->addMenu("&Help");
    AddCommand(help, "&Help Contents", kIdmHelpContents);
    help->addSeparator();
    AddCommand(help, "&About...", kIdmAbout);
    // Entries are enabled as each menu opens, from the current state.
    for (QMenu* menu : {system, panels, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainWnd::UpdateCommandStates);
    UpdateCommandStates();
}

QAction* CMainWnd::Action(int id) const {
    auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QMenu* CMainWnd::Menu(int index) const {
    const QList<QAction*> menus = menuBar()->actions();
    return index >= 0 && index < menus.size() ? menus[index]->menu() : nullptr;
}

void CMainWnd::UpdateCommandStates() {
    actions_[kIdmSyncronize]->setEnabled(syncAvailable);
    actions_[kIdmReset]->setEnabled(!tickInProgress);
}

bool CMainWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::ChildAdded)
        UpdateDataMenuKey();
    else if (watched == client_ && event->type() == QEvent::ChildRemoved)
        UpdateDataMenuKey(static_cast<QChildEvent*>(event)->child());
    return QMainWindow::eventFilter(watched, event);
}

void CMainWnd::UpdateDataMenuKey(QObject* leaving) {
    // Two owners of one key would leave both half working (the second press
    // goes to the other); the panel's own control keeps it.
    if (!dataMenu_) return;
    const QKeySequence key = QKeySequence::mnemonic(kDataMenuTitle);
    bool taken = false;
    for (QObject* child : client_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && child != leaving && HasAccessKey(widget, key)) taken = true;
    }
    dataMenu_->setTitle(taken ? QString(kDataMenuTitle).remove('&') : kDataMenuTitle);
}

void CMainWnd::SetSyncAvailable(bool available) {
    syncAvailable = available;
    UpdateCommandStates();
}

void CMainWnd::FitClientTo(const QSize& size) {
    // A hidden window has not placed its client area yet: lay it out first,
    // so the menu bar's share of the height is known.
    if (layout()) layout()->activate();
    const int nonClient = height() - client_->height();
    setFixedSize(size.width(), size.height() + nonClient);
    KeepOnScreen();
}

void CMainWnd::KeepOnScreen() {
    // A larger panel or larger fonts must not push the window past the
    // screen's edge: it moves back only as far as needed, its top left corner
    // (caption and menu) kept on the screen before the rest.
    const QScreen* shownOn = screen();
    if (!shownOn) return;
    const QRect area = shownOn->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint to = frame.topLeft();
    if (frame.right() > area.right()) to.rx() -= frame.right() - area.right();
    if (frame.bottom() > area.bottom()) to.ry() -= frame.bottom() - area.bottom();
    to.setX(std::max(to.x(), area.left()));
    to.setY(std::max(to.y(), area.top()));
    if (to != frame.topLeft()) move(to);
}

void CMainWnd::SetBusy(bool on) {
    if (on == busy) return;
    busy = on;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Only a shown window can hold the mouse.
        captured_ = isVisible();
        if (captured_) grabMouse();
        // A message box meanwhile must be answerable with the mouse.
        handlerBeforeBusy_ = SetMessageHandler(nullptr);
        SetMessageHandler(WithNormalCursor(handlerBeforeBusy_));
    } else {
        SetMessageHandler(handlerBeforeBusy_);
        handlerBeforeBusy_ = nullptr;
        if (captured_) releaseMouse();
        captured_ = false;
        QApplication::restoreOverrideCursor();
    }
}

void CMainWnd::mouseMoveEvent(QMouseEvent* event) {
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    QMainWindow::mouseMoveEvent(event);
}

void CMainWnd::StartTickTimer(int periodMs) {
    if (closingDown_) return;
    tickPeriod_ = periodMs;
    tickTimer_.start(periodMs, this);
}

void CMainWnd::StopTickTimer() { tickTimer_.stop(); }

void CMainWnd::SlowDownTicks() {
    OnWindowThread([this] {
        StopTickTimer();
        StartTickTimer(kSlowTickPeriodMs);
    });
}

void CMainWnd::PauseTicks() {
    OnWindowThread([this] { StopTickTimer(); });
}

void CMainWnd::OnWindowThread(std::function<void()> job) {
    if (OnUiThread()) {
        job();
        return;
    }
    // A worker's report: the timer belongs to the user-interface thread. The
    // job goes over under a lock, a hand-over the thread sanitizer can follow
    // (the toolkit's queue it cannot, so the queued call carries nothing); the
    // queued call is dropped when the window has gone.
    {
        std::lock_guard<std::mutex> lock(windowJobsLock_);
        windowJobs_.push_back(std::move(job));
    }
    QMetaObject::invokeMethod(
        this, [] { App()->mainWnd->RunWindowJobs(); }, Qt::QueuedConnection);
}

void CMainWnd::RunWindowJobs() {
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(windowJobsLock_);
        jobs.swap(windowJobs_);
    }
    for (std::function<void()>& job : jobs) job();
}

void CMainWnd::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tickTimer_.timerId())
        OnTick();
    else
        QMainWindow::timerEvent(event);
}

void CMainWnd::OnTick() {
    if (tickInProgress) return;     // a message box inside a tick runs its own loop
    if (waitingForWorker_) return;  // the wait may be inside a tick, or stop a reader a tick starts
    tickInProgress = true;
    UpdateCommandStates();
    CSfpApp* app = App();
    // By index: a failed conversion ends the program and empties nothing
    // while this loop runs, but a panel's tick may show message boxes.
    for (size_t i = 0; i < app->objects.size(); ++i) {
        CPanel* panel = AsPanel(app->objects[i].get());
        if (!panel) break;
        panel->Tick();
    }
    tickInProgress = false;
    UpdateCommandStates();
}

void CMainWnd::PauseBackgroundReading() {
    if (CPanel* panel = App()->mainPanel)
        panel->PauseReading(AutoUpdateActive(App()->readingState.load()));
}

void CMainWnd::ResumeBackgroundReading() {
    if (AutoUpdateRestarts(App()->readingState.load())) App()->readingState = kAutoUpdateStart;
    if (CPanel* panel = App()->mainPanel) panel->ResumeReading();
}

void CMainWnd::OnCommand(int id) {
    // While the window waits for a finishing worker, events still flow (the
    // worker's message boxes need them) but no command starts.
    if (waitingForWorker_ || closingDown_) return;
    switch (id) {
        case kIdmSelfTest:
            OnSelfTest();
            return;
        case kIdmSyncronize:
            OnSyncronize();
            return;
        case kIdmAutoUpdate:
            OnAutoUpdate();
            return;
        case kIdmReset:
            OnReset();
            return;
        case kIdmClose:
            OnClose();
            return;
        case kIdmHelpContents:
            OnHelpContents();
            return;
        case kIdmAbout:
            OnAbout();
            return;
        default:
            if (const DataRow* row = FindDataRow(id)) {
                row->run();
                return;
            }
            OnPanelCommand(id);
            return;
    }
}

bool CMainWnd::HeldBack(int id) {
    if (CModalScope::Depth() == 0) return false;
    if (heldCommand_ != kIdmClose) heldCommand_ = id;
    return true;
}

void CMainWnd::RunHeldCommand() {
    if (heldCommand_ == 0 || CModalScope::Depth() > 0) return;
    OnCommand(std::exchange(heldCommand_, 0));
}

void CMainWnd::OnPanelCommand(int id) {
    const PanelRow* row = FindPanelRow(id);
    if (!row || HeldBack(id)) return;
    if (id != kIdmMainPanel) PauseBackgroundReading();
    SetMark(Action(markedPanelCommand), false);
    markedPanelCommand = id;
    SetMark(actions_[id], true);
    CSfpApp* app = App();
    CPanel* panel = app->PanelFor(*row);
    if (!panel) return;
    if (app->currentPanel) app->currentPanel->Close();
    panel->Show();
}

void CMainWnd::OnSyncronize() {
    PauseBackgroundReading();
    if (App()->currentPanel) App()->currentPanel->Synchronize();
    ResumeBackgroundReading();
}

void CMainWnd::OnReset() {
    PauseBackgroundReading();
    SetBusy(true);
    CInstrObj* instrument = Instrument();
    GuardedCall(instrument, [instrument] {
        instrument->Reset();
        while (instrument->QueryOpc() == 0) {
        }
    });
    SetBusy(false);
    if (App()->currentPanel) App()->currentPanel->Synchronize();
    ResumeBackgroundReading();
}

void CMainWnd::AwaitWorker(const std::function<bool()>& finished) {
    if (finished()) return;
    const CModalScope waiting;  // held commands run after the wait
    const bool outerWait = waitingForWorker_;
    waitingForWorker_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Posted events still run: the worker's report hands its message boxes
    // to this thread and waits for them.
    QEventLoop loop;
    QTimer look;
    connect(&look, &QTimer::timeout, &loop, [&] {
        if (finished()) loop.quit();
    });
    look.start(kWorkerPollMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    waitingForWorker_ = outerWait;
}

void CMainWnd::FinishSelfTestWorker() {
    if (!selfTestWorker_.joinable()) return;
    if (selfTestJob_) {
        const std::shared_ptr<std::atomic<bool>> done = selfTestJob_->done;
        AwaitWorker([done] { return done->load(); });
    }
    selfTestWorker_.join();
    selfTestJob_.reset();
}

void CMainWnd::OnSelfTest() {
    PauseBackgroundReading();
    if (ShowMessage(LoadString(kMsgSelfTestConfirm), MsgButtons::OkCancel) == MsgAnswer::Ok) {
        // A worker left over from a cancelled wait finishes first: it still
        // talks to the instrument.
        FinishSelfTestWorker();
        CInstrObj* instrument = Instrument();
        // A cancelled test shows its result before the worker has one: never
        // the result of an earlier test.
        SetSelfTestText("");
        GuardedCall(instrument, [this, instrument] {
            instrument->SetTimeout(kSelfTestTimeoutMs);
            selfTestJob_ = std::make_shared<SelfTestJob>();
            CSelfTestWaitDlg waitDlg(this, selfTestJob_->done);
            selfTestWorker_ = std::thread(SelfTestWorker, selfTestJob_, instrument);
            ExecModal(waitDlg);
            // Collect a worker that has finished; a cancelled one goes on.
            if (selfTestJob_->done->load()) FinishSelfTestWorker();
            ShowMessage(SelfTestText());
            instrument->SetTimeout(kNormalTimeoutMs);
        });
    }
    ResumeBackgroundReading();
}

void CMainWnd::OnAutoUpdate() {
    const bool on = !autoUpdateOn.load();
    autoUpdateOn = on;
    std::atomic<int32_t>& state = App()->readingState;
    if (on) {
        state = kAutoUpdateStart;
    } else if (state.load() == kAutoUpdateRunning || state.load() == kAutoUpdateStart) {
        // A start still pending (another panel is shown, or no tick came yet)
        // is cancelled too, so that nothing starts with the mark off.
        state = kAutoUpdateStop;
    }
    SetMark(actions_[kIdmAutoUpdate], on);
}

void CMainWnd::AutoUpdateEnded() {
    autoUpdateOn = false;
    SetMark(actions_[kIdmAutoUpdate], false);
}

void CMainWnd::OnClose() {
    if (HeldBack(kIdmClose)) return;
    if (AutoUpdateActive(App()->readingState.load())) {
        ShowMessage(LoadString(kMsgCloseRefused));
        return;
    }
    App()->RequestClose();
}

void CMainWnd::closeEvent(QCloseEvent* event) {
    // The window goes through the application's exit sequence, never on its own.
    event->ignore();
    // Not while a finishing worker is awaited: that wait runs inside a method
    // of this window, which the exit would destroy under it.
    if (waitingForWorker_ || closingDown_) return;
    OnClose();
}

void CMainWnd::OnHelpContents() {
    if (!helpViewer_) helpViewer_ = new CHelpViewer(this);
    helpViewer_->ShowContents();
}

void CMainWnd::OnAbout() {
    PauseBackgroundReading();
    {
        CAboutDlg about(this);
        ExecModal(about);
    }
    ResumeBackgroundReading();
}

void CMainWnd::PrepareToClose() {
    closingDown_ = true;
    StopTickTimer();
    hide();
    FinishSelfTestWorker();
    StopTickTimer();
    if (helpViewer_) delete helpViewer_;
    CloseDataWindows();
    CSfpApp* app = App();
    // The panel dialogs go first, while this window is still whole.
    if (app && app->currentPanel) app->currentPanel->Close();
    for (QObject* child : client_->children())
        if (auto* dlg = qobject_cast<QDialog*>(child)) delete dlg;
    if (busy) SetBusy(false);
}
