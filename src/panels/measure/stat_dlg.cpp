#include "panels/measure/stat_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "common/readout.h"
#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"
#include "panels/measure/placed_control.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 6;

// The questionable-data bits shown, left to right.
struct QuesBit {
    int32_t mask;
    int id;
    const char* label;
};
constexpr QuesBit kQuesBits[CStatDlg::kBitCount] = {
    {256, kIdcBitLostCal, "Lost Cal"},  {512, kIdcBitTrgFast, "Trg Fast"},
    {1024, kIdcBitFifoOvl, "FIFO Ovl"}, {2048, kIdcBitOverVolt, "Over Volt"},
    {4096, kIdcBitVmeOvl, "VME Ovl"},   {8192, kIdcBitSetup, "Setup"},
};

CInstrObj* Instrument() { return CSfpApp::Instance()->instrument.get(); }

}  // namespace

CStatDlg::CStatDlg(CStatObj* owner, QWidget* parent) : QDialog(parent), panel_(owner) {
    setObjectName("StatDlg");
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, 240, 170).size());
    BuildControls();
}

void CStatDlg::BuildControls() {
    const QRgb teal = PanelColor(8), grey = PanelColor(6), black = PanelColor(1);
    const QRgb white = PanelColor(0), shadow = PanelColor(2), highlight = PanelColor(3);
    auto raised = [&](QRgb background, QRgb text) {
        return new CReadout(background, text, highlight, shadow, 1);
    };
    auto sunken = [&] {
        auto* box = new CReadout(white, black, shadow, highlight, 1);
        box->SetFontOwner(this);
        return box;
    };

    CReadout* title = raised(teal, white);
    title->SetFontOwner(this);
    title->Subclass(Placed(new QWidget(this), kIdcStatTitle, DluRect(4, 4, 232, 16)));
    title->SetText(LoadString(kTitleString));

    // Error area.
    raised(grey, black)
        ->Subclass(Placed(new QWidget(this), kIdcErrorFrame, DluRect(4, 24, 232, 56)));
    AddLabel(this, "Error", DluRect(10, 31, 28, 8));
    auto* readErrors = new QPushButton("Read Error Queue", this);
    Placed(readErrors, kIdcReadErrorQueue, DluRect(40, 28, 72, 14));
    AddLabel(this, "Number", DluRect(122, 31, 28, 8));
    errorNumber_ = sunken();
    errorNumber_->Subclass(Placed(new QWidget(this), kIdcErrorNumber, DluRect(152, 28, 40, 14)));
    AddLabel(this, "Message", DluRect(10, 48, 40, 8));
    errorMessage_ = sunken();
    errorMessage_->Subclass(Placed(new QWidget(this), kIdcErrorMessage, DluRect(10, 58, 220, 14)));

    // Status area with the six questionable bits.
    raised(grey, black)
        ->Subclass(Placed(new QWidget(this), kIdcStatusFrame, DluRect(4, 84, 232, 80)));
    AddLabel(this, "Quest Event", DluRect(10, 89, 60, 8));
    raised(grey, black)
        ->Subclass(Placed(new QWidget(this), kIdcBitsFrame, DluRect(8, 98, 224, 36)));
    for (int i = 0; i < kBitCount; ++i) {
        const int x = 12 + i * 36;
        auto* label = new QLabel(kQuesBits[i].label, this);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(DluRect(x - 2, 102, 38, 8));
        bits_[i] = sunken();
        bits_[i]->Subclass(Placed(new QWidget(this), kQuesBits[i].id, DluRect(x, 112, 34, 14)));
    }
    auto* readStatus = new QPushButton("Read Staus", this);
    Placed(readStatus, kIdcReadStatus, DluRect(10, 142, 50, 14));
    auto* clearStatus = new QPushButton("Clear Status", this);
    Placed(clearStatus, kIdcClearStatus, DluRect(64, 142, 54, 14));
    AddLabel(this, "Status Byte", DluRect(124, 145, 40, 8));
    statusByte_ = sunken();
    statusByte_->Subclass(Placed(new QWidget(this), kIdcStatusByte, DluRect(164, 142, 30, 14)));
    auto* opc = new QPushButton("OPC?", this);
    Placed(opc, kIdcOpc, DluRect(198, 142, 32, 14));

    for (QPushButton* b : {readErrors, readStatus, clearStatus, opc}) b->setAutoDefault(false);
    connect(readErrors, &QPushButton::clicked, this, &CStatDlg::ReadErrorQueue);
    connect(readStatus, &QPushButton::clicked, this, &CStatDlg::ReadStatusButton);
    connect(clearStatus, &QPushButton::clicked, this, &CStatDlg::ClearStatusButton);
    connect(opc, &QPushButton::clicked, this, &CStatDlg::WaitOpc);
}

void CStatDlg::OnInitDialog() {
    if (CMainWnd* wnd = CSfpApp::Instance()->mainWnd) wnd->FitClientTo(size());
    ReadStatus();
}

void CStatDlg::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), ToQColor(PanelColor(6)));
}

void CStatDlg::ShowStatusByte(int32_t value) { statusByte_->SetText(std::to_string(value)); }

void CStatDlg::ReadStatus() {
    CInstrObj* instrument = Instrument();
    try {
        // The condition is read once per bit, each box from its own reading.
        std::string texts[kBitCount];
        for (int i = 0; i < kBitCount; ++i)
            texts[i] = (instrument->GetQuesCondition() & kQuesBits[i].mask) ? "1" : "0";
        for (int i = 0; i < kBitCount; ++i) bits_[i]->SetText(texts[i]);
        ShowStatusByte(instrument->GetStatusByte());
    } catch (const InstrFailure&) {
        ReportInstrStatus(instrument->TakeLastStatus());
    }
}

void CStatDlg::ReadErrorQueue() {
    int32_t code = 0;
    const char* message = Instrument()->ErrorQuery(code);
    errorNumber_->SetText(std::to_string(code));
    errorMessage_->SetText(message ? message : "");
}

void CStatDlg::ReadStatusButton() {
    ReadStatus();
    CInstrObj* instrument = Instrument();
    try {
        ShowStatusByte(instrument->GetStatusByte());
    } catch (const InstrFailure&) {
        ReportInstrStatus(instrument->TakeLastStatus());
    }
}

void CStatDlg::ClearStatusButton() {
    CInstrObj* instrument = Instrument();
    try {
        instrument->ClearStatus();
        ReadStatus();
    } catch (const InstrFailure&) {
        ReportInstrStatus(instrument->TakeLastStatus());
    }
}

void CStatDlg::WaitOpc() {
    CInstrObj* instrument = Instrument();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        while (instrument->QueryOpc() == 0) {
        }
        QApplication::restoreOverrideCursor();
    } catch (const InstrFailure&) {
        QApplication::restoreOverrideCursor();
        ReportInstrStatus(instrument->TakeLastStatus());
    }
}
