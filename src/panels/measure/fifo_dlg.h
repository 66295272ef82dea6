// The FIFO panel's child dialog (dialog 123): reads the instrument's FIFO
// and shows twenty of the readings, four rows of five, from a first reading
// the operator chooses.
#pragma once

#include <QRect>
#include <QString>

#include "app/panel_dlg.h"

class CAccessibleGrid;
class CFifoObj;
class CReadout;
class QLineEdit;
class QPainter;
class QPushButton;

class CFifoDlg : public CPanelDlg {
    Q_OBJECT

public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 5;
    static constexpr int kCells = kRows * kColumns;

    explicit CFifoDlg(CFifoObj* panel, QWidget* parent = nullptr);

    // Runs once the dialog is placed in the main window.
    void OnInitDialog();

    void ReadFifoButton();
    void OnEnterFirst();
    // Draws the grid at once with the panel's readings.
    void DrawFifoGrid();

    // The text of cell k (0..19, row by row): empty while no readings are
    // held, "No Data" past the last reading.
    QString CellText(int k) const;
    QRect GridRect() const { return gridRect_; }

    int readBusy = 0;  // 1 while ReadFifoButton runs

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadEmulated();
    void ReadLive();
    // What a read ends with: the grid, the caption and both counts.
    void ShowRead();
    void SetCaption(int first);
    void PaintGrid(QPainter& painter);

    CFifoObj* panel_;
    std::string firstText_;  // the edit field's text
    QRect gridRect_;         // empty until the first paint
    CReadout* title_ = nullptr;
    CReadout* caption_ = nullptr;
    CReadout* readCount_ = nullptr;
    CReadout* remaining_ = nullptr;
    QLineEdit* firstEdit_ = nullptr;
    QPushButton* readButton_ = nullptr;
    CAccessibleGrid* gridCells_ = nullptr;  // the grid's cells for a screen reader
};
