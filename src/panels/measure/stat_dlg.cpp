/*
 * Lays out the status panel's dialog and fills its value boxes from the instrument. The
 * constructor builds every control, so the box pointers are set before any read; OnInitDialog then
 * fits the placed dialog and does the first read. Later reads come from the button clicks
 * connected in BuildControls, or from a caller of ReadStatus. Values read are kept only as the
 * text of the boxes, and each handler asks Instrument() afresh. Apart from the error query,
 * instrument calls run inside GuardedCall, whose result tells whether they went through.
 */
#include "panels/measure/stat_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <string>

#include "common/panel_color.h"
#include "common/readout.h"
#include "instrument/instr_obj.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 6;

// The questionable-data bits shown, left to right.
struct QuesBit {
    // Tested against the value of GetQuesCondition; a single bit, so the box shows 1 or 0.
    int32_t mask;
    int id;
    const char* label;
};
// The index here is also the index into bits_ and the place in the row, so entry 0 is bit 8 (256)
// and entry 5 is bit 13 (8192). The layout is sized for six: the last box ends at 12 + 5 * 36 + 34
// = 226, inside the frame's right edge at 232, while a seventh would end at 262, beyond the
// dialog's width of 240.
constexpr QuesBit kQuesBits[CStatDlg::kBitCount] = {
    {256, StatDlgIds::kBitLostCal, "Lost Cal"},  {512, StatDlgIds::kBitTrgFast, "Trg Fast"},
    {1024, StatDlgIds::kBitFifoOvl, "FIFO Ovl"}, {2048, StatDlgIds::kBitOverVolt, "Over Volt"},
    {4096, StatDlgIds::kBitVmeOvl, "VME Ovl"},   {8192, StatDlgIds::kBitSetup, "Setup"},
};

}  // namespace

CStatDlg::CStatDlg(CStatObj* owner, QWidget* parent)
    : CPanelDlg("StatDlg", 240, 170, parent), panel_(owner) {
    BuildControls();
}

void CStatDlg::BuildControls() {
    const QRgb grey = PanelColor(6), black = PanelColor(1), white = PanelColor(0);
    // The area frames: light grey, raised.
    auto frame = [&](int id, int x, int y, int width, int height) {
        // A frame has to be placed before the controls that lie on it, since Qt stacks later
        // siblings above earlier ones.
        PlaceReadout(new CReadout(grey, black, PanelColor(3), PanelColor(2), 1), id, x, y, width,
                     height);
    };

    AddTitle(StatDlgIds::kTitle, 4, 4, 232, 16, LoadString(kTitleString), white, TitleFont::Dialog);

    // Error area.
    frame(StatDlgIds::kErrorFrame, 4, 24, 232, 56);
    Label("Error", 10, 31, 28, 8);
    auto* readErrors = Place(new QPushButton("Read Error Queue", this), StatDlgIds::kReadErrorQueue,
                             40, 28, 72, 14);
    // Each label is its box's buddy: the accessibility tree relates the two.
    QLabel* number = Label("Number", 122, 31, 28, 8);
    errorNumber_ = AddValueBox(StatDlgIds::kErrorNumber, 152, 28, 40, 14);
    number->setBuddy(errorNumber_);
    QLabel* message = Label("Message", 10, 48, 40, 8);
    errorMessage_ = AddValueBox(StatDlgIds::kErrorMessage, 10, 58, 220, 14);
    message->setBuddy(errorMessage_);

    // Status area with the six questionable bits.
    frame(StatDlgIds::kStatusFrame, 4, 84, 232, 80);
    Label("Quest Event", 10, 89, 60, 8);
    frame(StatDlgIds::kBitsFrame, 8, 98, 224, 36);
    for (int i = 0; i < kBitCount; ++i) {
        // Boxes start 36 apart and are 34 wide, which leaves a gap of 2. The label starts 2
        // further left and is 38 wide, so both are centred on x + 17.
        const int x = 12 + i * 36;
        QLabel* label = Label(kQuesBits[i].label, x - 2, 102, 38, 8);
        label->setAlignment(Qt::AlignCenter);
        bits_[i] = AddValueBox(kQuesBits[i].id, x, 112, 34, 14);
        label->setBuddy(bits_[i]);
    }
    auto* readStatus =
        Place(new QPushButton("Read Staus", this), StatDlgIds::kReadStatus, 10, 142, 50, 14);
    auto* clearStatus =
        Place(new QPushButton("Clear Status", this), StatDlgIds::kClearStatus, 64, 142, 54, 14);
    QLabel* byte = Label("Status Byte", 124, 145, 40, 8);
    statusByte_ = AddValueBox(StatDlgIds::kStatusByte, 164, 142, 30, 14);
    byte->setBuddy(statusByte_);
    auto* opc = Place(new QPushButton("OPC?", this), StatDlgIds::kOpc, 198, 142, 32, 14);

    // In a QDialog a push button is auto-default unless told otherwise, and the Enter key could
    // then click one and send a command.
    for (QPushButton* b : {readErrors, readStatus, clearStatus, opc}) b->setAutoDefault(false);
    connect(readErrors, &QPushButton::clicked, this, &CStatDlg::ReadErrorQueue);
    connect(readStatus, &QPushButton::clicked, this, &CStatDlg::ReadStatusButton);
    connect(clearStatus, &QPushButton::clicked, this, &CStatDlg::ClearStatusButton);
    connect(opc, &QPushButton::clicked, this, &CStatDlg::WaitOpc);
}

void CStatDlg::OnInitDialog() {
    FitClientTo();
    ReadStatus();
}

void CStatDlg::ShowStatusByte(int32_t value) { statusByte_->SetText(std::to_string(value)); }

// Collects all six texts before it changes a box, so a failure that leaves the lambda during the
// readings keeps the old row whole. A condition of 2304 (256 + 2048) throughout gives 1, 0, 0, 1,
// 0, 0. The status byte is read last, after the bits are already shown.
void CStatDlg::ReadStatus() {
    CInstrObj* instrument = Instrument();
    GuardedCall([&] {
        // The condition is read once per bit, each box from its own reading.
        std::string texts[kBitCount];
        for (int i = 0; i < kBitCount; ++i)
            texts[i] = (instrument->GetQuesCondition() & kQuesBits[i].mask) ? "1" : "0";
        for (int i = 0; i < kBitCount; ++i) bits_[i]->SetText(texts[i]);
        ShowStatusByte(instrument->GetStatusByte());
    });
}

void CStatDlg::ReadErrorQueue() {
    // Starts at 0, so the number box has a defined value even if the call leaves the code alone.
    int32_t code = 0;
    const char* message = Instrument()->ErrorQuery(code);
    errorNumber_->SetText(std::to_string(code));
    // A null message becomes empty text, which also removes the text of the error shown before.
    errorMessage_->SetText(message ? message : "");
}

// ReadStatus reports no result, so the second guarded call runs even when the first one failed.
// The status byte box ends up with the later of the two readings.
void CStatDlg::ReadStatusButton() {
    ReadStatus();
    GuardedCall([this] { ShowStatusByte(Instrument()->GetStatusByte()); });
}

// Reads everything again after the clear, so the boxes show the state that follows it. If the
// clear fails by leaving the lambda, the read is skipped and the old values stay.
void CStatDlg::ClearStatusButton() {
    GuardedCall([this] {
        Instrument()->ClearStatus();
        ReadStatus();
    });
}

// Holds the interface thread in this handler, asking again without a pause, until QueryOpc answers
// nonzero or a failure leaves the lambda.
void CStatDlg::WaitOpc() {
    CInstrObj* instrument = Instrument();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait cursor ends before a failure's messages are shown.
    const bool done = GuardedCall(
        [instrument] {
            while (instrument->QueryOpc() == 0) {
            }
        },
        [] { QApplication::restoreOverrideCursor(); });
    // Qt keeps override cursors on a stack, so the one set above must be taken off exactly once:
    // here on success, in the failure handler otherwise.
    if (done) QApplication::restoreOverrideCursor();
}
