/*
 * Builds the main panel's dialog and turns clicks, Enter and the panel's ticks into instrument
 * calls. A single reading takes two steps: TakeReading starts the measurement and marks the shared
 * reading state, and ShowReadings, called by the panel's tick once the measurement is over,
 * fetches the values, stores them in the panel and draws them. Readings and base channel live in
 * the panel object, where the auto update's reader thread uses them too. Instrument failures end
 * in a GuardedCall, here or in the tick, and a false result lets the caller put buttons or text
 * right.
 */
#include "panels/measure/pan1_dlg.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <cstdio>
#include <cstring>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "common/accessible_grid.h"
#include "common/bitmap_pane.h"
#include "common/cell_grid.h"
#include "common/lamp_button.h"
#include "common/panel_color.h"
#include "common/readout.h"
#include "common/text_utils.h"
#include "instrument/instr_codes.h"
#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"
#include "panels/measure/pan1_obj.h"
#include "panels/trigger/trig_wait_dlg.h"
#include "platform/message_box.h"
#include "platform/tick_count.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 67;
constexpr int kCaptionString = 68;
constexpr int kBogusStateString = 79;
constexpr int kBaseRangeString = 117;
constexpr QRgb kLampBackground = 0xC0C0C0;
// "ROUT:SEQ:DEF (@" and ")" around the list must fit the 255-character command.
constexpr int kScanListLimit = CPan1Dlg::kCommandLimit - 17;
const char* const kSendError = "ERROR sending command";

std::atomic<int32_t>& AppReadingState() { return CSfpApp::Instance()->readingState; }

// Only these two sources wait for a software trigger; the reply is compared
// exactly, so "hold" does not count.
bool WaitsForSoftwareTrigger(const char* source) {
    // A null source counts as one that waits for no software trigger, and strcmp is not called
    // with it.
    return source && (std::strcmp(source, "HOLD") == 0 || std::strcmp(source, "BUS") == 0);
}

// The string table's text is the format and has to take two ints: base 10 puts in 10 and 19, the
// first and last channel of the ten cells.
std::string CaptionText(int base) {
    char text[128];
    std::snprintf(text, sizeof text, LoadString(kCaptionString).c_str(), base, base + 9);
    return text;
}

// %g keeps six significant digits: 1.23456789 becomes 1.23457, and 9.91e37, the value before any
// reading, becomes 9.91e+37.
QString FormatReading(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return QString::fromLatin1(text);
}

// The focus may sit in a child of the field, which counts as the field itself; no focus at all
// gives false.
bool HasFocusIn(QWidget* focus, QWidget* field) {
    return focus && (focus == field || field->isAncestorOf(focus));
}

}  // namespace

CPan1Dlg::CPan1Dlg(CPan1Obj* owner, QWidget* parent)
    : CPanelDlg("Pan1Dlg", 260, 226, parent), panel_(owner) {
    BuildControls();
}

CPan1Dlg::~CPan1Dlg() {
    // Undoes the SetSyncAvailable(false) at the end of OnInitDialog.
    SetSyncAvailable(true);
    // The wait window is a child of this dialog: drop the panel's pointer first.
    delete panel_->trigWaitDlg;
    // Left stale, the pointer would make a tick for the next dialog read abortRequested from freed
    // memory.
    panel_->trigWaitDlg = nullptr;
}

void CPan1Dlg::BuildControls() {
    const QRgb teal = PanelColor(8), grey = PanelColor(6), black = PanelColor(1);
    const QRgb shadow = PanelColor(2), highlight = PanelColor(3);

    // Title area: raised teal frame, the two pictures, the instrument's name.
    titleFrame_ = AddTitle(Pan1DlgIds::kTitleFrame, 4, 4, 252, 46, "", black, TitleFont::System);
    logo_ = new CBitmapPane(104);
    logo_->Subclass(Place(new QWidget(this), Pan1DlgIds::kLogo, 8, 8, 86, 24));
    emblem_ = new CBitmapPane(105);
    emblem_->Subclass(Place(new QWidget(this), Pan1DlgIds::kEmblem, 198, 8, 52, 26));
    title_ = PlaceReadout(new CReadout(teal, black, shadow, highlight, 0), Pan1DlgIds::kTitle, 8,
                          34, 244, 12);
    title_->SetText(LoadString(kTitleString));

    // Instrument line: sunken grey frame with address, slot and the lamp.
    instrFrame_ = PlaceReadout(new CReadout(grey, black, shadow, highlight, 1),
                               Pan1DlgIds::kInstrFrame, 4, 54, 252, 22);
    // Each label is its box's buddy: the accessibility tree relates the two.
    QLabel* instrLabel = Label("Instrument:", 9, 61, 40, 8, Pan1DlgIds::kInstrLabel);
    address_ = AddValueBox(Pan1DlgIds::kAddress, 50, 58, 110, 14);
    instrLabel->setBuddy(address_);
    slotLabel_ = Label("Slot:", 165, 61, 18, 8, Pan1DlgIds::kSlotLabel);
    slot_ = AddValueBox(Pan1DlgIds::kSlot, 184, 58, 24, 14);
    slotLabel_->setBuddy(slot_);
    lamp_ = new CLampButton(CSfpApp::Instance()->activeColour, kLampBackground);
    lamp_->Subclass(Place(new QPushButton(this), Pan1DlgIds::kActiveLamp, 212, 58, 14, 14));
    Label("Active", 228, 61, 24, 8)->setBuddy(lamp_);

    // Readings: caption and the grid drawn below it.
    caption_ = PlaceReadout(new CReadout(grey, kPaletteBlue, black, black, 1),
                            Pan1DlgIds::kCvtCaption, 4, 80, 252, 12);
    caption_->SetFontOwner(this);
    // The cell number runs along the rows, as in PaintGrid: row 1, column 3 is cell 8.
    gridCells_ = new CAccessibleGrid(
        this, 2, 5, [this](int row, int column) { return CellText(5 * row + column); }, caption_);

    QLabel* scanLabel = Label("Enter scan list channels:", 4, 130, 90, 8);
    scanEdit_ = Place(new QLineEdit(this), Pan1DlgIds::kScanList, 96, 128, 160, 12);
    scanEdit_->setMaxLength(kScanListLimit);
    scanLabel->setBuddy(scanEdit_);
    QLabel* baseLabel = Label("Enter CVT base channel (10 - 502):", 4, 146, 122, 8);
    baseEdit_ = Place(new QLineEdit(this), Pan1DlgIds::kBase, 128, 144, 40, 12);
    baseLabel->setBuddy(baseEdit_);

    triggerButton_ = Place(new QPushButton("Trigger", this), Pan1DlgIds::kTrigger, 4, 162, 60, 14);
    triggerButton_->setEnabled(false);
    takeReadingButton_ =
        Place(new QPushButton("Take &Reading", this), Pan1DlgIds::kTakeReading, 70, 162, 60, 14);
    abortButton_ = Place(new QPushButton("Abort", this), Pan1DlgIds::kAbort, 136, 162, 60, 14);
    // The button stays hidden here; the panel's tick calls AbortReading itself when the wait
    // window asks for it.
    abortButton_->hide();
    // An auto-default button holding the focus would take Enter as a click, and OnEnter would not
    // run.
    for (QPushButton* b : {triggerButton_, takeReadingButton_, abortButton_})
        b->setAutoDefault(false);
    connect(triggerButton_, &QPushButton::clicked, this, &CPan1Dlg::TriggerNow);
    connect(takeReadingButton_, &QPushButton::clicked, this, &CPan1Dlg::TakeReading);
    connect(abortButton_, &QPushButton::clicked, this, &CPan1Dlg::AbortReading);

    // The command window.
    Place(new QGroupBox("Interactive Communication", this), Pan1DlgIds::kCommandGroup, 4, 180, 252,
          42);
    QLabel* commandLabel = Label("Enter command:", 10, 193, 52, 8, Pan1DlgIds::kCommandLabel);
    commandEdit_ = Place(new QLineEdit(this), Pan1DlgIds::kCommand, 64, 191, 186, 12);
    commandEdit_->setMaxLength(kCommandLimit);
    commandLabel->setBuddy(commandEdit_);
    QLabel* responseLabel = Label("Response:", 10, 208, 52, 8, Pan1DlgIds::kResponseLabel);
    response_ = AddValueBox(Pan1DlgIds::kResponse, 64, 205, 186, 14);
    responseLabel->setBuddy(response_);

    // The fields of a dialog take the focus before its buttons.
    setTabOrder(scanEdit_, baseEdit_);
    setTabOrder(baseEdit_, commandEdit_);
}

void CPan1Dlg::OnInitDialog() {
    CSfpApp* app = CSfpApp::Instance();
    // A pause still set would keep the ticks from starting or continuing an auto update.
    panel_->paused = 0;
    // With kAutoUpdateStart set, the panel's next tick starts a measurement if none is running and
    // switches this dialog to the running buttons.
    if (AutoUpdateRestarts(AppReadingState().load())) AppReadingState() = kAutoUpdateStart;

    baseEdit_->setText(QString::number(panel_->cvtBase.load()));
    scanEdit_->setText(QString::fromStdString(panel_->scanListText));

    FitClientTo();

    SetCaption(panel_->cvtBase.load());
    // Values from kNoSlot upward mean there is no slot to show, so box and label disappear
    // together.
    if (app->instrSlot >= kNoSlot) {
        slot_->hide();
        slotLabel_->hide();
    } else {
        slot_->SetText(std::to_string(app->instrSlot));
    }
    address_->SetText(app->instrAddress);

    // Needs the reading state settled above: with kReadingIdle a running measurement counts as
    // foreign and brings up the message, with kAutoUpdateStart it does not.
    EvaluateButtons(true);
    SetSyncAvailable(false);
}

void CPan1Dlg::SetCaption(int base) { caption_->SetText(CaptionText(base)); }

void CPan1Dlg::SetIdleButtons() {
    // TickIdle polls the instrument only while this flag is set, so clearing it also ends that
    // polling.
    awaitingEnd_ = false;
    takeReadingButton_->setEnabled(true);
    triggerButton_->setEnabled(false);
}

void CPan1Dlg::SetRunningButtons() {
    awaitingEnd_ = false;
    takeReadingButton_->setEnabled(false);
    triggerButton_->setEnabled(true);
}

// If the instrument is not measuring and no foreign measurement was awaited, the buttons stay as
// they are.
void CPan1Dlg::EvaluateButtons(bool warn) {
    CInstrObj* instrument = Instrument();
    const bool asked = GuardedCall([&] {
        if (CPan1Obj::Measuring(instrument)) {
            // A measurement nobody here started: Take Reading waits for its end.
            const bool foreign = AppReadingState().load() == kReadingIdle;
            if (foreign && warn) ShowMessage(LoadString(kBogusStateString));
            takeReadingButton_->setEnabled(false);
            triggerButton_->setEnabled(WaitsForSoftwareTrigger(instrument->GetTrigSource()));
            awaitingEnd_ = foreign;
        } else if (awaitingEnd_) {
            SetIdleButtons();
        }
    });
    if (!asked) {
        // What the instrument does is unknown after a failure, so the panel falls back to idle;
        // this also cancels an auto update that OnInitDialog had set to start.
        AppReadingState() = kReadingIdle;
        SetIdleButtons();
    }
}

void CPan1Dlg::WatchMeasurementEnd() {
    // Failures go to the caller's guard (the tick's), which restores the buttons.
    if (!CPan1Obj::Measuring(Instrument())) SetIdleButtons();
}

void CPan1Dlg::TakeReading() {
    // A second call that arrives while the first is still inside is dropped.
    if (takeReadingBusy) return;
    takeReadingBusy = 1;
    // Clicks in the grid come here as well, so the button's state decides for them too.
    if (takeReadingButton_->isEnabled()) {
        panel_->readingsBlank = 0;
        CInstrObj* instrument = Instrument();
        const bool started = GuardedCall([&] {
            takeReadingButton_->setEnabled(false);
            if (WaitsForSoftwareTrigger(instrument->GetTrigSource()))
                triggerButton_->setEnabled(true);
            // A measurement already running is taken over as this reading instead of being started
            // again.
            if (!CPan1Obj::Measuring(instrument)) instrument->Initiate();
            // Reached only if no call above failed; from here on the ticks wait for the end and
            // call ShowReadings.
            AppReadingState() = kReadingSingle;
            // The ticks leave the reading alone until kGuardMs has passed since this moment.
            panel_->lastStartTick = GetTickCount();
        });
        if (!started) SetIdleButtons();
    }
    takeReadingBusy = 0;
}

void CPan1Dlg::ShowReadings() {
    const bool single = AppReadingState().load() == kReadingSingle;
    if (single) triggerButton_->setEnabled(false);
    CInstrObj* instrument = Instrument();
    GuardedCall([&] {
        if (single) takeReadingButton_->setEnabled(true);
        // Read once, so the values are stored with the base they were read from, even if another
        // one is entered later.
        const int32_t base = panel_->cvtBase.load();
        const double* cvt = instrument->ReadCvt(base, CPan1Obj::kReadingCount);
        // Without an answer the panel keeps its previous values, and the grid is drawn with those.
        if (cvt) {
            CPan1Obj::Readings values;
            // The result points into the instrument and lasts only until its next operation, hence
            // the copy.
            std::copy(cvt, cvt + CPan1Obj::kReadingCount, values.begin());
            panel_->SetReadings(values, base);
        }
        // Fresh values of the current base: shown even if the base moved
        // (and blanked the cells) while the reading was pending.
        panel_->readingsBlank = 0;
        DrawCvtGrid();
        if (single) AppReadingState() = kReadingIdle;
    });
}

void CPan1Dlg::TriggerNow() {
    CSfpApp* app = CSfpApp::Instance();
    // A tick can let events run while it waits for the reader, so a click may arrive in the middle
    // of one; it is dropped, as is one during a pending start or trigger.
    if ((app->mainWnd && app->mainWnd->tickInProgress) || takeReadingBusy || triggerBusy) return;
    // TickSingleReading does nothing while this is set, so it neither opens the wait window nor
    // fetches values during the trigger.
    triggerBusy = 1;
    panel_->readingsBlank = 0;
    CInstrObj* instrument = Instrument();
    {
        // The reader holds this lock from its status check through its Initiate, so the trigger
        // cannot fall between the two.
        std::unique_lock<std::mutex> lock(panel_->readerLock);
        // A failure is reported after the lock is released: the reader must
        // not sit on this lock for as long as the operator takes to answer.
        GuardedCall(
            [&] {
                // The trigger goes out only when a single reading is pending or the instrument is
                // measuring.
                if (AppReadingState().load() == kReadingSingle || CPan1Obj::Measuring(instrument))
                    instrument->TrigImmediate();
            },
            [&] { lock.unlock(); });
    }
    // The measurement may have ended at once: the reader need not wait for its next poll.
    panel_->WakeReader();
    triggerBusy = 0;
}

void CPan1Dlg::AbortReading() {
    triggerButton_->setEnabled(false);
    // Set before the instrument is asked, so the ticks stop treating the reading as pending
    // however the abort turns out.
    AppReadingState() = kReadingIdle;
    CInstrObj* instrument = Instrument();
    bool measuring = true;
    bool waitCursor = false;
    // The capture is released before any message box, or the box could not
    // be answered with the mouse.
    auto endWait = [&] {
        aborting = 0;
        // Still false if the Measuring query itself failed, since no wait cursor was put up by
        // then.
        if (waitCursor) QApplication::restoreOverrideCursor();
        releaseMouse();
    };
    // On failure GuardedCall runs endWait; after a successful abort the line below does, so it
    // runs once in either case.
    const bool sent = GuardedCall(
        [&] {
            measuring = CPan1Obj::Measuring(instrument);
            if (!measuring) return;
            aborting = 1;
            grabMouse();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            waitCursor = true;
            instrument->Abort();
        },
        endWait);
    // Nothing to abort leaves the panel ready for the next reading.
    if (sent && measuring) endWait();
    // Reached after a failure too, so a new reading can be started.
    takeReadingButton_->setEnabled(true);
}

void CPan1Dlg::OnEnter() {
    QWidget* focus = focusWidget();  // the dialog's own focus, also while its window is inactive
    baseText_ = baseEdit_->text().toStdString();
    scanText_ = scanEdit_->text().toStdString();
    commandText_ = commandEdit_->text().toStdString();

    const int base = ReadDecimalInt(baseText_);
    // Checked whichever field has the focus. An out-of-range base leaves the old one in force and
    // does not keep the scan list or command below from being sent.
    if (base >= CPan1Obj::kMinBase && base <= CPan1Obj::kMaxBase) {
        SetCaption(base);
        panel_->cvtBase = base;
        // The values held were read before this entry, so the cells stay empty until the next
        // reading clears the flag.
        panel_->readingsBlank = 1;
        update();
    } else {
        ShowMessage(LoadString(kBaseRangeString));
    }

    if (HasFocusIn(focus, scanEdit_)) {
        scanEdit_->setText(QString::fromStdString(scanText_));
        panel_->scanListText = scanText_;
        // An empty list is remembered in the panel but not sent to the instrument.
        if (!scanText_.empty()) {
            GuardedCall([this] { Instrument()->SetScanList(scanText_.c_str()); });
        }
    }
    if (HasFocusIn(focus, commandEdit_)) SendFromCommandWindow(commandText_);
}

void CPan1Dlg::SendFromCommandWindow(const std::string& text) {
    commandEdit_->setText(QString::fromStdString(text));
    if (text.empty()) return;
    CInstrObj* instrument = Instrument();
    const bool sent = GuardedCall([&] {
        // A question mark anywhere makes the text a query: "*IDN?" waits for a reply, while "*RST"
        // is only sent and empties the response box.
        if (text.find('?') != std::string::npos) {
            const char* reply = instrument->QueryString(text.c_str());
            response_->SetText(reply ? reply : "");
        } else {
            instrument->SendCommand(text.c_str());
            response_->SetText("");
        }
    });
    if (!sent) response_->SetText(kSendError);
}

void CPan1Dlg::SynchronizeScanList() {
    GuardedCall([this] {
        const char* reply = Instrument()->QueryString("ROUT:SEQ:DEF? AIN");
        scanText_ = reply ? reply : "";
    });
    scanEdit_->setText(QString::fromStdString(scanText_));
    panel_->scanListText = scanText_;
}

// k indexes the readings unchecked, so callers must keep it within 0 to 9.
QString CPan1Dlg::CellText(int k) const {
    if (panel_->readingsBlank) return QString();
    return FormatReading(panel_->GetReadings()[k]);
}

void CPan1Dlg::DrawCvtGrid() {
    // Counts only draws asked for here; repaints the window system causes do not add to the
    // refresh figure.
    ++gridDrawCount_;
    // Before the first paint the grid's rectangle is unknown, so the whole dialog is painted and
    // paintEvent works it out. Both calls paint before they return, unlike update().
    if (gridRect_.isNull()) {
        repaint();
    } else {
        repaint(gridRect_);
    }
    // What watches the readings (the chart) takes the same values.
    emit panel_->ReadingsShown();
}

void CPan1Dlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(PanelColor(6)));
    // Worked out once and then reused. With a caption at top 100, 15 high, and a text height of
    // 12, the grid runs from 117 to 100 + 15 + 24 + 22 = 161, so it is 44 high.
    if (gridRect_.isNull()) {
        const int h = QFontMetrics(font()).size(Qt::TextSingleLine, "M").height();
        const QRect c = caption_->geometry();
        const int top = c.top() + c.height() + 2;
        const int bottom = c.top() + c.height() + 2 * h + 22;
        gridRect_ = QRect(c.left(), top, c.width(), bottom - top);
    }
    PaintGrid(painter);
    gridCells_->Drawn(gridRect_);
}

void CPan1Dlg::PaintGrid(QPainter& painter) {
    painter.setFont(font());
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(PanelColor(6)));
    DrawCellGrid(painter, gridRect_, 5, 2);

    if (panel_->readingsBlank) return;
    // One copy taken under the panel's mutex, so all ten cells show the same set even if the
    // reader publishes a new one meanwhile.
    const CPan1Obj::Readings values = panel_->GetReadings();
    for (int k = 0; k < CPan1Obj::kReadingCount; ++k) {
        // k / 5 is the row and k % 5 the column: cell 7 lies in row 1, column 2.
        painter.drawText(GridCell(gridRect_, 5, 2, k / 5, k % 5),
                         Qt::AlignCenter | Qt::TextSingleLine, FormatReading(values[k]));
    }
}

void CPan1Dlg::ClickInGrid(const QPoint& pos) {
    // Before the first paint there is no grid to hit.
    if (!gridRect_.isNull() && gridRect_.contains(pos)) TakeReading();
}

void CPan1Dlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ClickInGrid(event->position().toPoint());
    QDialog::mousePressEvent(event);
}

// Qt reports the second press of a quick pair as a double click instead of a press; without this
// handler that click in the grid would be lost.
void CPan1Dlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) ClickInGrid(event->position().toPoint());
    QDialog::mouseDoubleClickEvent(event);
}

void CPan1Dlg::keyPressEvent(QKeyEvent* event) {
    // A line edit passes Enter on to its parent, so the key arrives here from the fields. It is
    // not handed to QDialog, which would look for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnEnter();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape reaches reject(), which does nothing
}
