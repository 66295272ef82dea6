// Data > SCPI Trace: every exchange with the instrument as the driver's trace
// writes it (time, call, text sent, reply, status, time taken), newest at the
// bottom. The driver hands each line to a sink on the thread of its call; a
// timer moves them to the window a few times a second, so a flood costs the
// user-interface thread one batch per period, not one update per line.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "data/trace_lines.h"
#include "data/trace_sink.h"

class CInstrObj;
class QLineEdit;
class QTableView;
class QPushButton;

class CScpiTraceWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBatchPeriodMs = 250;
    static constexpr const char* kNeedsOurDriver =
        "# The SCPI trace needs the K5830 driver of this program: the driver in use "
        "does not offer it.";
    static constexpr const char* kEmulated =
        "# No SCPI to show: the emulated instrument uses no driver.";

    // Starts taking the instrument's trace lines (when it has them).
    explicit CScpiTraceWnd(CInstrObj* instrument);
    ~CScpiTraceWnd() override;

    // Stops the instrument's trace reaching this window; before the
    // instrument goes.
    void Detach();

    // Moves the lines waiting in the sink to the window (the timer's job).
    void TakeBatch();

    CTraceLines* Lines() const { return lines_; }
    CTraceSink* Sink() const { return sink_.get(); }
    // The selected lines, oldest first, one a line.
    QString SelectedText() const;
    void CopySelected();
    void SaveShown();
    void SetPaused(bool paused);

private:
    // Whole lines, scrolled sideways: the column is as wide as the longest
    // line in the font's widest characters (no line need be measured).
    void FitColumn();

    CInstrObj* instrument_;
    bool attached_ = false;
    std::unique_ptr<CTraceSink> sink_;
    CTraceLines* lines_;
    QTableView* view_;
    QLineEdit* filter_;
    QPushButton* pause_;
    QTimer batchTimer_;
};
