// The FIFO panel and the SCP map live: the real driver and VISA libraries
// against the simulated instrument on 127.0.0.1.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/readout.h"
#include "live_app_fixture.h"
#include "panels/measure/conf_dlg.h"
#include "panels/measure/fifo_dlg.h"
#include "panels/measure/fifo_obj.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"

namespace {

class LiveScpFifoTest : public LiveAppFixture<AppFixture> {
protected:
    CFifoDlg* ShowFifo() {
        auto* dlg = qobject_cast<CFifoDlg*>(ShowPanel(kIdmFifo));
        if (dlg) dlg->grab();  // the grid's place is fixed at the first paint
        return dlg;
    }
    CFifoObj* FifoPanel() const { return qobject_cast<CFifoObj*>(App()->currentPanel); }
    std::string Box(int id) const {
        auto* box = Control<CReadout>(id);
        return box ? box->Text() : "<missing>";
    }
    // Reading p of the FIFO (from 0) as the simulator makes it: the scan list
    // is channels 100..163, and scan i (from 1) reads channel c as
    // (c - 100) + i / 1000.
    static double SimReading(int p) { return (p % 64) + static_cast<double>(p / 64 + 1) / 1000.0; }
    static std::string Format(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%lg", value);
        return text;
    }
};

TEST_F(LiveScpFifoTest, ReadsTheFifoInOrderAThousandAtATime) {
    StartLive();
    CFifoDlg* dlg = ShowFifo();
    ASSERT_NE(dlg, nullptr);
    live->SendCommand("SIM:FIFO:FILL 2500");

    struct Step {
        int read, remaining, firstBefore, firstAfter;
    };
    // A first reading of 900 stays while reads bring 1000, and returns to 1
    // when a read brings only 500.
    const Step steps[] = {{1000, 1500, 1, 1}, {1000, 500, 900, 900}, {500, 0, 900, 1}};
    int taken = 0;  // readings read out of the FIFO before this step
    for (const Step& s : steps) {
        SCOPED_TRACE(taken);
        if (s.firstBefore != 1) Enter(FifoDlgIds::kFirstShown, QString::number(s.firstBefore));
        Click(FifoDlgIds::kReadFifo);
        EXPECT_EQ(Box(FifoDlgIds::kReadCount), "Read from Fifo:  " + std::to_string(s.read));
        EXPECT_EQ(Box(FifoDlgIds::kRemainingCount),
                  "Remaining in Fifo:  " + std::to_string(s.remaining) + "  ");
        CFifoObj* panel = FifoPanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->fifoReadings.size(), static_cast<size_t>(s.read));
        for (int i = 0; i < s.read; ++i)
            ASSERT_EQ(panel->fifoReadings[i], SimReading(taken + i)) << "reading " << i + 1;
        EXPECT_EQ(panel->firstShown, s.firstAfter);
        EXPECT_EQ(Control<QLineEdit>(FifoDlgIds::kFirstShown)->text().toStdString(),
                  std::to_string(s.firstAfter));
        for (int k = 0; k < CFifoDlg::kCells; ++k)
            EXPECT_EQ(dlg->CellText(k).toStdString(),
                      Format(SimReading(taken + s.firstAfter - 1 + k)))
                << "cell " << k;
        taken += s.read;
    }
    EXPECT_TRUE(Messages().empty());

    // Emptied: the next read says so and the last readings stay.
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(Messages(), (Lines{"Fifo is empty."}));
    EXPECT_EQ(dlg->CellText(0).toStdString(), Format(SimReading(2000)));
    EXPECT_EQ(Box(FifoDlgIds::kReadCount), "Read from Fifo:  500");
}

TEST_F(LiveScpFifoTest, LostInstrumentIsReportedAndTheReadingsStay) {
    StartLive();
    CFifoDlg* dlg = ShowFifo();
    ASSERT_NE(dlg, nullptr);
    live->SendCommand("SIM:FIFO:FILL 30");
    Click(FifoDlgIds::kReadFifo);
    ASSERT_EQ(dlg->CellText(0).toStdString(), Format(SimReading(0)));
    live->SetTimeout(500);
    stack->Sim().Stop();
    Click(FifoDlgIds::kReadFifo);
    EXPECT_GE(Messages().size(), 1u);
    EXPECT_EQ(dlg->CellText(19).toStdString(), Format(SimReading(19)));
    EXPECT_EQ(Box(FifoDlgIds::kReadCount), "Read from Fifo:  30");
}

TEST_F(LiveScpFifoTest, MapShowsWhatThePositionsHold) {
    // Plug-ons, empty positions in the simulator's word, and one with no text.
    const Lines expected = {
        "MARROWAY-KELTIC,K5831 8-channel direct input,0",
        "EMPTY",
        "MARROWAY-KELTIC,K5833 8-channel strain bridge,0",
        "MARROWAY-KELTIC,K5834 8-channel voltage output,0",
        "EMPTY",
        "ACME,K5839 8-channel thermocouple,0",
        "EMPTY",
        "",
    };
    std::vector<std::string> arguments;
    for (size_t k = 0; k < expected.size(); ++k) {
        arguments.push_back("--scp");
        arguments.push_back(std::to_string(k) + "=" + expected[k]);
    }
    StartLive(arguments);
    ASSERT_NE(ShowPanel(kIdmScpMap), nullptr);
    Lines rows;
    for (int k = 0; k < CConfDlg::kPositions; ++k)
        rows.push_back(Control<QLabel>(ConfDlgIds::kFirstRow + k)->text().toStdString());
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
