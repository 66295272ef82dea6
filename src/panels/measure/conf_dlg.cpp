/*
 * Shows which plug-on sits at each position, one row per position. The constructor builds the rows
 * empty; OnInitDialog then asks the instrument for each type and writes the replies into the
 * labels. The replies are also kept in texts_, under the same index as the labels in rows_, for
 * RowText to return.
 */
#include "panels/measure/conf_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

#include "common/panel_color.h"
#include "instrument/instr_obj.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 22;
constexpr int kFirstChannel = 100;
// The row captions are fixed texts in steps of eight, so they must change along with this number.
constexpr int kChannelsPerPosition = 8;

constexpr const char* kRowCaptions[CConfDlg::kPositions] = {
    "Chans: 0-7:",   "Chans: 8-15:",  "Chans: 16-23:", "Chans: 24-31:",
    "Chans: 32-39:", "Chans: 40-47:", "Chans: 48-55:", "Chans: 56-63:",
};

void SetTextColour(QWidget* widget, QRgb colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour));
    widget->setPalette(palette);
}

}  // namespace

CConfDlg::CConfDlg(CConfObj* panel, QWidget* parent)
    : CPanelDlg("ConfDlg", 300, 150, parent), panel_(panel) {
    AddTitle(ConfDlgIds::kTitle, 4, 4, 292, 16, LoadString(kTitleString), PanelColor(0),
             TitleFont::System);

    auto* frame = Place(new QFrame(this), ConfDlgIds::kFrame, 4, 24, 292, 122);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    SetTextColour(frame, PanelColor(1));

    QLabel* heading =
        Label("Signal Conditioning Plug-on map", 8, 29, 284, 10, ConfDlgIds::kHeading);
    heading->setAlignment(Qt::AlignCenter);
    SetTextColour(heading, kPaletteBlue);

    for (int k = 0; k < kPositions; ++k) {
        const int y = 44 + 12 * k;
        Label(kRowCaptions[k], 12, y, 50, 10);
        QLabel* row = Label("", 64, y, 228, 10, ConfDlgIds::kFirstRow + k);
        // The instrument's reply is shown as it came, never read as markup.
        row->setTextFormat(Qt::PlainText);
        row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        rows_[static_cast<size_t>(k)] = row;
    }
}

// Undoes the SetSyncAvailable(false) of OnInitDialog, so synchronizing is unavailable only while
// the map is open.
CConfDlg::~CConfDlg() { SetSyncAvailable(true); }

void CConfDlg::OnInitDialog() {
    SetSyncAvailable(false);
    FitClientTo();

    CInstrObj* instrument = Instrument();
    // One failure ends the map: rows read before it keep their replies, the
    // rest stay empty, and the failure is reported once.
    GuardedCall([&] {
        for (size_t k = 0; k < texts_.size(); ++k) {
            // The first channel of a position stands for the whole position: row 2, captioned
            // 16-23, asks for channel 100 + 8 * 2 = 116.
            const int channel = kFirstChannel + kChannelsPerPosition * static_cast<int>(k);
            const char* reply = instrument->GetScpType(channel);
            texts_[k] = reply ? reply : "";
        }
    });
    for (size_t k = 0; k < texts_.size(); ++k)
        rows_[k]->setText(QString::fromLocal8Bit(texts_[k].c_str()));
}
