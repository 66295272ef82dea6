// The SCP map, emulated and over the recorded instrument.
#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/readout.h"
#include "instrument/emul_instr_obj.h"
#include "panels/measure/conf_dlg.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"

namespace {

// One query per map row, in row order: the channel starts at 100 and rises by 8, so row k asks for
// channel 100 + 8 * k, up to 156 for the last.
const Lines kQueries = {
    "str[256] SYST:CTYP? (@100)", "str[256] SYST:CTYP? (@108)", "str[256] SYST:CTYP? (@116)",
    "str[256] SYST:CTYP? (@124)", "str[256] SYST:CTYP? (@132)", "str[256] SYST:CTYP? (@140)",
    "str[256] SYST:CTYP? (@148)", "str[256] SYST:CTYP? (@156)",
};

class ConfTest : public AppFixture {
protected:
    CConfDlg* ShowMap() {
        // Clearing first means Sent() afterwards holds what showing the map sent, without the
        // traffic of the start.
        instr.ClearSent();
        return qobject_cast<CConfDlg*>(ShowPanel(kIdmScpMap));
    }
    // What the eight rows show.
    Lines Rows() const {
        Lines rows;
        for (int k = 0; k < CConfDlg::kPositions; ++k) {
            auto* row = Control<QLabel>(ConfDlgIds::kFirstRow + k);
            // A missing label becomes a text that no expected row holds, so the comparison fails
            // instead of a null pointer being used.
            rows.push_back(row ? row->text().toStdString() : "<missing>");
        }
        return rows;
    }
    bool SyncAvailable() const { return Wnd()->Action(kIdmSyncronize)->isEnabled(); }
};

TEST_F(ConfTest, EmulatedMapIsEmptyEverywhere) {
    StartWith(std::make_unique<CEmulInstrObj>());
    ShowPanel(kIdmStatus);
    // Checked before the map is shown, so that the later loss of Synchronize can be put down to
    // the map.
    ASSERT_TRUE(SyncAvailable());
    CConfDlg* dlg = ShowMap();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(Rows(), Lines(CConfDlg::kPositions, "Empty"));
    EXPECT_EQ(Control<CReadout>(ConfDlgIds::kTitle)->Text(), "SCP map");
    EXPECT_EQ(Control<QLabel>(ConfDlgIds::kHeading)->text(), "Signal Conditioning Plug-on map");
    // The main window holds the map; Synchronize waits until it goes.
    EXPECT_EQ(Wnd()->ClientArea()->size(), dlg->size());
    EXPECT_FALSE(SyncAvailable());
    ShowPanel(kIdmStatus);
    EXPECT_TRUE(SyncAvailable());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConfTest, EightQueriesInOrderAndNoMore) {
    const Lines replies = {
        "TREVALK,E1501 8-channel direct input,0",
        "",
        "0,No SCP at this Address,0,0",
        "  padded reply  ",
        "EMPTY",
        "<b>not markup</b>",
        "TREVALK,E1505 8-channel current,0",
        "Empty",
    };
    // Reply k belongs to row k. The replies include an empty one, padding, markup characters and
    // both spellings of "Empty", to show that the rows neither trim nor interpret the text.
    for (size_t k = 0; k < kQueries.size(); ++k) instr.Answer(kQueries[k], replies[k]);
    Start();
    ASSERT_NE(ShowMap(), nullptr);
    EXPECT_EQ(instr.Sent(), kQueries);
    EXPECT_EQ(Rows(), replies);  // shown as the instrument gave them
    // With the timer stopped, the five ticks below are the ones made by hand; none of them may
    // query the instrument again.
    Wnd()->StopTickTimer();
    for (int i = 0; i < 5; ++i) Wnd()->OnTick();
    EXPECT_EQ(instr.Sent(), kQueries);
    // Shown again, the map is read again.
    ShowPanel(kIdmStatus);
    ShowMap();
    // ShowMap cleared the record, so equality here means the eight queries went out a second time,
    // not that the first ones are still listed.
    EXPECT_EQ(instr.Sent(), kQueries);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ConfTest, FailureAtTheThirdQueryKeepsTheRowsBeforeIt) {
    instr.Answer(kQueries[0], "first");
    instr.Answer(kQueries[1], "second");
    instr.FailNext(kQueries[2]);
    Start();
    ASSERT_NE(ShowMap(), nullptr);
    EXPECT_EQ(Messages(), (Lines{RecordedInstr::kFailText}));
    const Lines sent = instr.Sent();
    ASSERT_GE(sent.size(), 3u);
    // Other calls may follow the failed query, so the first three entries are compared here and
    // the map queries are counted separately below.
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + 3), Lines(kQueries.begin(), kQueries.begin() + 3));
    EXPECT_EQ(
        std::count_if(sent.begin(), sent.end(),
                      [](const std::string& c) { return c.rfind("str[256] SYST:CTYP?", 0) == 0; }),
        3);
    // The failed row and those after it stay blank; "Empty" would claim that the instrument had
    // answered.
    EXPECT_EQ(Rows(), (Lines{"first", "second", "", "", "", "", "", ""}));
    EXPECT_FALSE(SyncAvailable());
}

}  // namespace
