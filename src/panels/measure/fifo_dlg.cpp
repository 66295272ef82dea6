#include "panels/measure/fifo_dlg.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/accessible_grid.h"
#include "common/cell_grid.h"
#include "common/panel_color.h"
#include "common/readout.h"
#include "common/text_utils.h"
#include "instrument/instr_obj.h"
#include "panels/measure/fifo_obj.h"
#include "platform/message_box.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 70;
constexpr int kCaptionString = 133;
constexpr int kFifoEmptyString = 5007;
constexpr int kReadCountString = 5008;
constexpr int kRemainingString = 5009;
constexpr int kNoMemoryString = 59142;
const char* const kNoData = "No Data";

// A string of the table with one or two numbers filled in.
std::string Filled(int string, long long a, long long b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, LoadString(string).c_str(), static_cast<int>(a),
                  static_cast<int>(b));
    return text;
}

}  // namespace

CFifoDlg::CFifoDlg(CFifoObj* panel, QWidget* parent)
    : CPanelDlg("FifoDlg", 260, 128, parent), panel_(panel) {
    const QRgb grey = PanelColor(6), black = PanelColor(1);
    auto blueBox = [&](int id, int x, int y, int width, int height) {
        CReadout* box = PlaceReadout(new CReadout(grey, kPaletteBlue, black, black, 1), id, x, y,
                                     width, height);
        box->SetFontOwner(this);
        return box;
    };

    title_ = AddTitle(FifoDlgIds::kTitle, 4, 4, 252, 16, LoadString(kTitleString), black,
                      TitleFont::System);
    caption_ = blueBox(FifoDlgIds::kCaption, 4, 24, 252, 12);
    // The grid lies under the caption; its height follows the font (paintEvent).
    gridCells_ = new CAccessibleGrid(
        this, kRows, kColumns,
        [this](int row, int column) { return CellText(kColumns * row + column); }, caption_);

    QLabel* prompt = Label("Enter &first reading to display:", 4, 93, 110, 8);
    firstEdit_ = Place(new QLineEdit(this), FifoDlgIds::kFirstShown, 116, 91, 40, 12);
    prompt->setBuddy(firstEdit_);
    readButton_ =
        Place(new QPushButton("&Read Fifo", this), FifoDlgIds::kReadFifo, 176, 90, 60, 14);
    // Enter belongs to the first-reading field, not to a focused button.
    readButton_->setAutoDefault(false);
    connect(readButton_, &QPushButton::clicked, this, &CFifoDlg::ReadFifoButton);

    readCount_ = blueBox(FifoDlgIds::kReadCount, 4, 110, 124, 12);
    remaining_ = blueBox(FifoDlgIds::kRemainingCount, 132, 110, 124, 12);
}

void CFifoDlg::OnInitDialog() {
    // The window takes the panel's size, or a smaller panel shown before cuts
    // off its last column and counts. Synchronize stays as it was.
    FitClientTo();
    firstEdit_->setText(QString::number(panel_->firstShown));
    SetCaption(panel_->firstShown);
    readCount_->SetText(Filled(kReadCountString, panel_->readCount));
    remaining_->SetText(Filled(kRemainingString, panel_->remainingCount));
}

void CFifoDlg::SetCaption(int first) {
    caption_->SetText(Filled(kCaptionString, first, static_cast<long long>(first) + kCells - 1));
}

void CFifoDlg::ReadFifoButton() {
    if (readBusy) return;  // a message box of the running read lets clicks through
    readBusy = 1;
    if (Instrument()->isLive)
        ReadLive();
    else
        ReadEmulated();
    readBusy = 0;
}

void CFifoDlg::ReadEmulated() {
    // The emulated FIFO is read once; later reads show the same readings.
    if (!panel_->haveReadings && !panel_->FillEmulatedReadings()) {
        ShowMessage(LoadString(kNoMemoryString));
        return;
    }
    ShowRead();
}

void CFifoDlg::ReadLive() {
    CInstrObj* instrument = Instrument();
    int32_t waiting = 0;
    if (!GuardedCall([&] { waiting = instrument->GetFifoCount(); })) return;
    // A count below zero is no count at all: nothing is read for it.
    if (waiting <= 0) {
        ShowMessage(LoadString(kFifoEmptyString));
        return;
    }
    const uint32_t n = static_cast<uint32_t>(waiting);
    const uint32_t m = std::min(n, CFifoObj::kReadLimit);
    // The first cell shows a reading the read brought, or reading 1 when it
    // brought none.
    const auto firstWithin = [this](uint32_t count) {
        if (panel_->firstShown <= static_cast<int>(std::max(count, 1u))) return;
        panel_->firstShown = 1;
        firstEdit_->setText("1");
    };
    firstWithin(m);
    panel_->remainingCount = n - m;
    if (!panel_->AllocateReadings(m)) {
        ShowMessage(LoadString(kNoMemoryString));
        ShowRead();
        return;
    }
    int32_t arrived = 0;
    const bool read = GuardedCall([&] {
        arrived = instrument->ReadFifo(static_cast<int32_t>(m), panel_->fifoReadings.data());
    });
    if (read) {
        // Only what came counts: fewer than asked means the FIFO gave all it
        // held (another client took readings, or its count was wrong).
        const uint32_t got = std::min(static_cast<uint32_t>(std::max(arrived, 0)), m);
        panel_->fifoReadings.resize(got);
        panel_->readCount = got;
        if (got < m) panel_->remainingCount = 0;
        panel_->haveReadings = 1;
        firstWithin(got);
    } else {
        // The buffer holds nothing the instrument sent: no readings for this
        // read, and the count says so.
        panel_->ReleaseReadings();
    }
    ShowRead();
}

void CFifoDlg::ShowRead() {
    SetCaption(panel_->firstShown);
    readCount_->SetText(Filled(kReadCountString, panel_->readCount));
    remaining_->SetText(Filled(kRemainingString, panel_->remainingCount));
    DrawFifoGrid();
}

void CFifoDlg::OnEnterFirst() {
    firstText_ = firstEdit_->text().toStdString();
    const int first = ReadDecimalInt(firstText_);
    if (first <= 0 || static_cast<uint32_t>(first) > panel_->readCount) {
        // The message names the range of valid first readings.
        ShowMessage(Filled(kCaptionString, 1, panel_->readCount));
        return;
    }
    SetCaption(first);
    panel_->firstShown = first;
    update();
}

QString CFifoDlg::CellText(int k) const {
    if (!panel_->haveReadings) return QString();
    const long long n = static_cast<long long>(panel_->firstShown) + k;  // from 1
    if (n > panel_->readCount || n < 1) return QString::fromLatin1(kNoData);
    char text[32];
    std::snprintf(text, sizeof text, "%lg", panel_->fifoReadings[static_cast<size_t>(n - 1)]);
    return QString::fromLatin1(text);
}

void CFifoDlg::DrawFifoGrid() {
    if (gridRect_.isNull())
        repaint();
    else
        repaint(gridRect_);
}

void CFifoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(PanelColor(6)));
    if (gridRect_.isNull()) {
        const int h = QFontMetrics(font()).size(Qt::TextSingleLine, "M").height();
        const QRect c = caption_->geometry();
        const int bottom = c.top() + c.height();
        gridRect_ = QRect(c.left(), bottom + 2, c.width(), 4 * h + 20);
    }
    PaintGrid(painter);
    gridCells_->Drawn(gridRect_);
}

void CFifoDlg::PaintGrid(QPainter& painter) {
    painter.setFont(font());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(PanelColor(6)));
    DrawCellGrid(painter, gridRect_, kColumns, kRows);

    if (!panel_->haveReadings) return;
    for (int k = 0; k < kCells; ++k) {
        painter.drawText(GridCell(gridRect_, kColumns, kRows, k / kColumns, k % kColumns),
                         Qt::AlignCenter | Qt::TextSingleLine, CellText(k));
    }
}

void CFifoDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnterFirst();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape reaches reject(), which does nothing
}
