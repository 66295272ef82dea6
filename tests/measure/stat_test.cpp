// The status panel over a recording instrument.
#include <gtest/gtest.h>

#include "app/main_wnd.h"
#include "app/sfp_app.h"
#include "app_fixture.h"
#include "common/readout.h"
#include "instrument/emul_instr_obj.h"
#include "panels/measure/stat_dlg.h"
#include "panels/measure/stat_obj.h"
#include "platform/message_box.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

// Ordered by register bit, from bit 8 (kBitLostCal) up to bit 13 (kBitSetup); the expected lists
// below rely on this order.
constexpr int kBitIds[] = {StatDlgIds::kBitLostCal, StatDlgIds::kBitTrgFast,
                           StatDlgIds::kBitFifoOvl, StatDlgIds::kBitOverVolt,
                           StatDlgIds::kBitVmeOvl,  StatDlgIds::kBitSetup};

// Tests script the instrument first and then call Start, because opening the panel in Started
// already reads the status. The panel and dialog pointers are null until Started has run.
class StatTest : public AppFixture {
protected:
    void Started() override {
        panel = qobject_cast<CStatObj*>(App()->FindObject(LoadString(6)));
        ASSERT_NE(panel, nullptr);
        Wnd()->StopTickTimer();
        dlg = qobject_cast<CStatDlg*>(ShowPanel(kIdmStatus));
        EXPECT_EQ(dlg, panel->dialog.data());
        // The comparison above would also pass if both pointers were null, so this check is still
        // needed before Box uses the dialog.
        ASSERT_NE(dlg, nullptr);
    }
    std::string Box(int id) const {
        auto* box = dlg->findChild<CReadout*>(QString::number(id));
        // A missing box yields a text that no expectation matches, so the test fails readably
        // instead of dereferencing null.
        return box ? box->Text() : "<missing>";
    }
    std::vector<std::string> Bits() const {
        std::vector<std::string> bits;
        for (int id : kBitIds) bits.push_back(Box(id));
        return bits;
    }

    CStatObj* panel = nullptr;
    CStatDlg* dlg = nullptr;
};

struct QuesCase {
    int32_t condition;
    std::vector<std::string> bits;
};

TEST_F(StatTest, QuestionableBitsAndStatusByte) {
    // Worked through for 0x0500: bits 8 and 10 are set, so the first and third boxes show 1.
    const QuesCase cases[] = {
        {0x0500, {"1", "0", "1", "0", "0", "0"}},
        {0x3F00, {"1", "1", "1", "1", "1", "1"}},
        {0x00FF, {"0", "0", "0", "0", "0", "0"}},  // bits below 8 are not shown
        {0x6A00, {"0", "1", "0", "1", "0", "1"}},  // nor bit 14
    };
    instr.Answer("STAT:QUES:COND?", std::to_string(0x0500));
    instr.Answer("*STB?", "68");
    Start();
    // Opening the panel reads the status: one condition read per bit.
    EXPECT_EQ(Bits(), cases[0].bits);
    EXPECT_EQ(instr.Count("int STAT:QUES:COND?"), 6);
    EXPECT_EQ(Box(StatDlgIds::kStatusByte), "68");
    EXPECT_EQ(Box(StatDlgIds::kTitle), "Status Panel");
    for (const QuesCase& c : cases) {
        SCOPED_TRACE(c.condition);
        instr.Answer("STAT:QUES:COND?", std::to_string(c.condition));
        // Only 0x00FF gives a byte other than 0 here; it must appear in decimal, as 255, while all
        // six bit boxes stay 0.
        instr.Answer("*STB?", std::to_string(c.condition & 0xFF));
        // Drops the calls made so far, so the counts below belong to this one press.
        instr.ClearSent();
        Click(StatDlgIds::kReadStatus);
        EXPECT_EQ(Bits(), c.bits);
        EXPECT_EQ(instr.Count("int STAT:QUES:COND?"), 6);
        EXPECT_EQ(instr.Count("int *STB?"), 2);
        EXPECT_EQ(Box(StatDlgIds::kStatusByte), std::to_string(c.condition & 0xFF));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StatTest, SyncronizeReadsTheStatusAgain) {
    instr.Answer("STAT:QUES:COND?", std::to_string(0x0100));
    Start();
    // The set bit moves from 8 to 13, so boxes left over from the opening read cannot pass.
    instr.Answer("STAT:QUES:COND?", std::to_string(0x2000));
    instr.ClearSent();
    CSfpApp::Instance()->mainWnd->OnCommand(kIdmSyncronize);
    EXPECT_EQ(instr.Count("int STAT:QUES:COND?"), 6);
    EXPECT_EQ(Bits(), (std::vector<std::string>{"0", "0", "0", "0", "0", "1"}));
}

TEST_F(StatTest, ClearStatusShowsTheRegistersAfterTheClear) {
    // All six bits and the byte start out nonzero, and no new replies are scripted after Start, so
    // the zeros below have to result from the clear.
    instr.Answer("STAT:QUES:COND?", std::to_string(0x3F00));
    instr.Answer("*STB?", "4");
    Start();
    Click(StatDlgIds::kClearStatus);
    EXPECT_EQ(Bits(), std::vector<std::string>(6, "0"));
    EXPECT_EQ(Box(StatDlgIds::kStatusByte), "0");
    const Lines calls = instr.Sent();
    ASSERT_FALSE(calls.empty());
    // Ending on a status byte query shows that the panel asked the instrument again after
    // clearing, rather than just blanking its boxes.
    EXPECT_EQ(calls.back(), "int *STB?");
}

TEST_F(StatTest, FailureKeepsTheBoxesAndIsReported) {
    instr.Answer("STAT:QUES:COND?", std::to_string(0x0100));
    Start();
    instr.Answer("STAT:QUES:COND?", std::to_string(0x0200));
    // Only the byte query fails on this press, so the condition reads still succeed and the second
    // box takes over from the first.
    instr.FailNext("*STB?");
    Click(StatDlgIds::kReadStatus);
    // The bits were read before the failure and are shown; the byte is not.
    EXPECT_EQ(Bits(), (std::vector<std::string>{"0", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
    instr.FailNext("STAT:QUES:COND?");
    Click(StatDlgIds::kReadStatus);
    // This time the condition read itself fails; the boxes must keep their earlier values and not
    // go blank. The message count is cumulative, hence 2 below.
    EXPECT_EQ(Bits(), (std::vector<std::string>{"0", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 2);
}

TEST_F(StatTest, ErrorQueueOneEntryPerPress) {
    instr.QueueError(-113, "Undefined header");
    instr.QueueError(-222, "Data out of range");
    Start();
    // Two queued entries and four presses: the entries come out oldest first, and the last two
    // presses find the queue empty, which must be repeatable.
    const std::pair<std::string, std::string> expected[] = {{"-113", "Undefined header"},
                                                            {"-222", "Data out of range"},
                                                            {"0", "No error"},
                                                            {"0", "No error"}};
    for (const auto& e : expected) {
        Click(StatDlgIds::kReadErrorQueue);
        EXPECT_EQ(Box(StatDlgIds::kErrorNumber), e.first);
        EXPECT_EQ(Box(StatDlgIds::kErrorMessage), e.second);
    }
    // Nothing was cleared since Start, so a count of 4 also shows that opening the panel leaves
    // the error queue alone.
    EXPECT_EQ(instr.Count("error_query"), 4);
}

TEST_F(StatTest, OpcAsksUntilComplete) {
    instr.opcZeros = 3;
    Start();
    Click(StatDlgIds::kOpc);
    // Three answers of 0 and the 1 that ends the wait make four queries.
    EXPECT_EQ(instr.Count("int *OPC?"), 4);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the wait cursor is gone
    instr.FailNext("*OPC?");
    Click(StatDlgIds::kOpc);
    // The override cursor is application-wide, so it has to be restored on the failure path as
    // well, or it would outlast the press.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(MessageCount(RecordedInstr::kFailText), 1);
}

TEST_F(StatTest, EmulatedInstrumentShowsAllClear) {
    StartWith(std::make_unique<CEmulInstrObj>());
    EXPECT_EQ(Bits(), std::vector<std::string>(6, "0"));
    EXPECT_EQ(Box(StatDlgIds::kStatusByte), "0");
    Click(StatDlgIds::kReadErrorQueue);
    EXPECT_EQ(Box(StatDlgIds::kErrorNumber), "0");
    // Here an empty queue gives an empty text, not "No error"; a box that did not exist would read
    // "<missing>" instead.
    EXPECT_EQ(Box(StatDlgIds::kErrorMessage), "");
    Click(StatDlgIds::kOpc);
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
