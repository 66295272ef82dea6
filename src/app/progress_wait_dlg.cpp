#include "app/progress_wait_dlg.h"

#include <QLabel>
#include <QTimerEvent>

#include <cstdio>

#include "app/self_test_wait_dlg.h"
#include "app/sfp_app.h"
#include "common/dialog_units.h"
#include "instrument/instr_obj.h"
#include "platform/tick_count.h"
#include "resources/app_ids.h"

namespace {
constexpr int kWidth = 160, kHeight = 50;  // dialog units
}  // namespace

std::string CProgressWaitDlg::ElapsedText(uint32_t elapsedMs) {
    char text[64];
    std::snprintf(text, sizeof text, "Time elapsed: %d min %d sec",
                  static_cast<int>(elapsedMs / 60000), static_cast<int>(elapsedMs % 60000 / 1000));
    return text;
}

CProgressWaitDlg::CProgressWaitDlg(QWidget* parent, const char* title, const char* text,
                                   int elapsedId, std::shared_ptr<std::atomic<bool>> flag)
    : QDialog(parent),
      doneFlag_(flag ? std::move(flag) : std::make_shared<std::atomic<bool>>(false)) {
    setWindowTitle(QString::fromLatin1(title));
    // No buttons and no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, kWidth, kHeight).size());
    auto* fixed = new QLabel(QString::fromLatin1(text), this);
    fixed->setGeometry(DluRect(10, 10, kWidth - 20, 10));
    elapsedLabel_ = new QLabel(this);
    elapsedLabel_->setObjectName(QString::number(elapsedId));
    elapsedLabel_->setGeometry(DluRect(10, 28, kWidth - 20, 10));
}

void CProgressWaitDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    startTick_ = GetTickCount();
    // A coarse timer may come up to 5 % early, and the first text would then
    // say no second had passed.
    timer_.start(kTickMs, Qt::PreciseTimer, this);
}

void CProgressWaitDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_.timerId())
        OnTimerTick();
    else
        QDialog::timerEvent(event);
}

void CProgressWaitDlg::OnTimerTick() {
    if (doneFlag_->load()) {
        timer_.stop();
        done(0);
        return;
    }
    elapsedText_ = ElapsedText(GetTickCount() - startTick_);
    elapsedLabel_->setText(QString::fromLatin1(elapsedText_.c_str()));
}

CCalWaitDlg::CCalWaitDlg(QWidget* parent, std::shared_ptr<std::atomic<bool>> flag)
    : CProgressWaitDlg(parent, "Calibration in progress", "May take five or more minutes.",
                       CalWaitDlgIds::kElapsed, std::move(flag)) {
    setObjectName(QString::number(kIddCalWait));
}

CSelfTestWaitDlg::CSelfTestWaitDlg(QWidget* parent, std::shared_ptr<std::atomic<bool>> flag)
    : CProgressWaitDlg(parent, "Self Test in progress", "Self Test.  May take 5 or more minutes.",
                       SelfTestWaitDlgIds::kElapsed, std::move(flag)) {
    setObjectName(QString::number(kIddSelfTestWait));
}

void CSelfTestWaitDlg::reject() {
    CSfpApp* app = CSfpApp::Instance();
    if (CInstrObj* instrument = app ? app->instrument.get() : nullptr) {
        // Clearing the guard first lets the device clear through although the
        // worker may still be inside its driver call.
        instrument->SetInProgress(0);
        // A failure is not reported here (the self test's own result tells
        // the operator); its status is dropped so no later report shows it.
        try {
            instrument->DeviceClear();
        } catch (const InstrFailure&) {
            instrument->TakeLastStatus();
        }
        try {
            instrument->Reset();
        } catch (const InstrFailure&) {
            instrument->TakeLastStatus();
        }
    }
    QDialog::reject();
}
