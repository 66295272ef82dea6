// The main panel's child dialog (dialog 103): instrument line, readings grid,
// single reading and trigger, base channel, scan list and the command window.
#pragma once

#include <QRect>

#include <string>

#include "app/panel_dlg.h"

class CAccessibleGrid;
class CBitmapPane;
class CLampButton;
class CPan1Obj;
class CReadout;
class QLabel;
class QLineEdit;
class QPushButton;

class CPan1Dlg : public CPanelDlg {
    Q_OBJECT

public:
    static constexpr int kCommandLimit = 255;  // the instrument's command buffer less the NUL

    explicit CPan1Dlg(CPan1Obj* panel, QWidget* parent = nullptr);
    ~CPan1Dlg() override;

    // Runs once the dialog is placed in the main window.
    void OnInitDialog();

    void TakeReading();
    void ShowReadings();
    void TriggerNow();
    void AbortReading();
    void OnEnter();
    // Reads the scan list back from the instrument into the field.
    void SynchronizeScanList();
    // Draws the grid at once with the panel's readings.
    void DrawCvtGrid();

    // Button states of the idle panel and of a running auto update.
    void SetIdleButtons();
    void SetRunningButtons();
    // Take Reading and Trigger from what the instrument does now; warn shows
    // message 79 when it measures although no reading was started.
    void EvaluateButtons(bool warn);
    // True while the panel found the instrument measuring on its own and
    // keeps Take Reading disabled until that measurement ends.
    bool AwaitsMeasurementEnd() const { return awaitingEnd_; }
    // A tick while the panel waits so: Take Reading returns once it has ended.
    void WatchMeasurementEnd();

    // The text the grid shows in cell k (0..9); empty while the cells are blank.
    QString CellText(int k) const;
    QRect GridRect() const { return gridRect_; }
    // How often the grid was drawn with readings, for the refresh-rate figure.
    long long GridDrawCount() const { return gridDrawCount_; }

    int takeReadingBusy = 0;
    int triggerBusy = 0;
    int aborting = 0;  // the wait cursor is up meanwhile, wherever the mouse moves

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void SetCaption(int base);
    void SendFromCommandWindow(const std::string& text);
    void PaintGrid(QPainter& painter);
    void ClickInGrid(const QPoint& pos);

    CPan1Obj* panel_;
    std::string baseText_, scanText_, commandText_;
    QRect gridRect_;  // empty until the first paint
    bool awaitingEnd_ = false;
    long long gridDrawCount_ = 0;

    QLineEdit* baseEdit_ = nullptr;
    QLineEdit* scanEdit_ = nullptr;
    QLineEdit* commandEdit_ = nullptr;
    QPushButton* triggerButton_ = nullptr;
    QPushButton* takeReadingButton_ = nullptr;
    QPushButton* abortButton_ = nullptr;
    QLabel* slotLabel_ = nullptr;
    CReadout* titleFrame_ = nullptr;
    CReadout* title_ = nullptr;
    CReadout* instrFrame_ = nullptr;
    CReadout* caption_ = nullptr;
    CReadout* response_ = nullptr;
    CReadout* slot_ = nullptr;
    CReadout* address_ = nullptr;
    CBitmapPane* logo_ = nullptr;
    CBitmapPane* emblem_ = nullptr;
    CLampButton* lamp_ = nullptr;
    CAccessibleGrid* gridCells_ = nullptr;  // the grid's cells for a screen reader
};
