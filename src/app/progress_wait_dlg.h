// A modal dialog that keeps the operator informed while a worker thread runs
// a long instrument operation: every second it shows the elapsed time, and it
// closes itself (result 0) within a second of the worker setting the done
// flag. The flag is shared, so a worker may still set it after the dialog
// has gone.
#pragma once

#include <QBasicTimer>
#include <QDialog>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class QLabel;

class CProgressWaitDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTickMs = 1000;

    // The elapsed time as the dialog shows it.
    static std::string ElapsedText(uint32_t elapsedMs);

    // The flag the worker sets when it has finished.
    std::shared_ptr<std::atomic<bool>> DoneFlag() const { return doneFlag_; }
    const std::string& Elapsed() const { return elapsedText_; }

    // One tick of the one-second timer.
    void OnTimerTick();

protected:
    CProgressWaitDlg(QWidget* parent, const char* title, const char* text, int elapsedId,
                     std::shared_ptr<std::atomic<bool>> doneFlag_);
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::shared_ptr<std::atomic<bool>> doneFlag_;
    std::string elapsedText_;
    uint32_t startTick_ = 0;
    bool started_ = false;
    QBasicTimer timer_;
    QLabel* elapsedLabel_ = nullptr;
};

// The wait of the self-calibration; Escape only closes the dialog, the
// calibration goes on.
class CCalWaitDlg : public CProgressWaitDlg {
    Q_OBJECT

public:
    explicit CCalWaitDlg(QWidget* parent = nullptr,
                         std::shared_ptr<std::atomic<bool>> doneFlag_ = nullptr);
};
