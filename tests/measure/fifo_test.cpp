// The FIFO panel, emulated and over the recorded instrument.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/readout.h"
#include "instrument/emul_instr_obj.h"
#include "panels/measure/fifo_dlg.h"
#include "panels/measure/fifo_obj.h"
#include "panels/panel_conversions.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"
#include "resources/string_table.h"

namespace {

const std::string kEmpty = "Fifo is empty.";
const std::string kNoMemory = "Memory allocation failed.";

// Six significant digits at most, so 40 * 1.01 gives "40.4" whatever the rounding in the product.
// Expected cells go through this function too, which makes the literal texts in the tests the
// independent check of the format.
std::string Format(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lg", value);
    return text;
}

class FifoTest : public AppFixture {
protected:
    void StartEmulated() { StartWith(std::make_unique<CEmulInstrObj>()); }
    // Runs as part of starting, so tests can use panel and dlg straight after Start() or
    // StartEmulated(). The ASSERT in here leaves only this function when it fails.
    void Started() override {
        panel = AsFifoObj(App()->FindObject(LoadString(70)));
        ASSERT_NE(panel, nullptr);
        ShowFifo();
    }
    void TearDown() override {
        // The resizer is static and would outlive the test: without this, a test that put
        // FailingResize in place would make reads fail in the tests after it.
        CFifoObj::resizeReadings = savedResizer;
        AppFixture::TearDown();
    }
    void ShowFifo() {
        // Needed again after a switch to another panel: dlg is looked up anew here, while panel
        // keeps its value from the start.
        dlg = qobject_cast<CFifoDlg*>(ShowPanel(kIdmFifo));
        ASSERT_NE(dlg, nullptr);
        dlg->grab();  // the grid's place is fixed at the first paint
    }
    std::string Box(int id) const {
        auto* box = Control<CReadout>(id);
        return box ? box->Text() : "<missing>";
    }
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (int k = 0; k < CFifoDlg::kCells; ++k) cells.push_back(dlg->CellText(k).toStdString());
        return cells;
    }
    // Twenty cells from reading first on: the values held, then "No Data".
    static std::vector<std::string> CellsFrom(const std::vector<double>& values, int first) {
        // Readings are numbered from 1, so reading n is values[n - 1] and first must be at least
        // 1. With 40 values and first 25, n runs from 25 to 44: cells 0 to 15 hold readings 25 to
        // 40 and cells 16 to 19 say "No Data".
        std::vector<std::string> cells;
        for (int n = first; n < first + CFifoDlg::kCells; ++n)
            cells.push_back(n <= static_cast<int>(values.size()) ? Format(values[n - 1])
                                                                 : "No Data");
        return cells;
    }
    void ExpectCounts(int read, int remaining) const {
        EXPECT_EQ(Box(FifoDlgIds::kReadCount), "Read from Fifo:  " + std::to_string(read));
        EXPECT_EQ(Box(FifoDlgIds::kRemainingCount),
                  "Remaining in Fifo:  " + std::to_string(remaining) + "  ");
    }
    // With no readings held the cells are blank. That differs from "No Data", which marks places
    // past the end of the readings that are held.
    void ExpectNoReadings() const {
        EXPECT_EQ(Cells(), std::vector<std::string>(CFifoDlg::kCells));
        EXPECT_EQ(panel->haveReadings, 0);
        EXPECT_TRUE(panel->fifoReadings.empty());
    }
    std::string FirstField() const {
        return Control<QLineEdit>(FifoDlgIds::kFirstShown)->text().toStdString();
    }

    CFifoObj* panel = nullptr;
    CFifoDlg* dlg = nullptr;
    // Taken when the fixture is constructed, before the test body can replace the resizer.
    CFifoObj::Resizer savedResizer = CFifoObj::resizeReadings;
};

// The reply of a read that brings count readings: 1, 2, ... count.
std::string Readings(int count, std::vector<double>* values = nullptr) {
    // A count of 3 gives "1,2,3" and 0 gives an empty reply. The same numbers are appended to
    // values when it is given, so the caller can compare the grid with what was sent.
    std::string reply;
    for (int i = 1; i <= count; ++i) {
        reply += (i > 1 ? "," : "") + std::to_string(i);
        if (values) values->push_back(i);
    }
    return reply;
}

// The readings expected from the emulated instrument: 40 multiples of 1.01, from 1.01 to 40.4.
std::vector<double> EmulatedReadings() {
    std::vector<double> values;
    for (int i = 1; i <= 40; ++i) values.push_back(i * 1.01);
    return values;
}

// Throws what a vector throws when memory runs out, so the tests reach that path without using up
// memory.
void FailingResize(std::vector<double>&, size_t) { throw std::bad_alloc(); }

TEST_F(FifoTest, EmulatedReadAndPaging) {
    StartEmulated();
    // Before any read: an empty grid, both counts 0, and no first reading valid.
    ExpectNoReadings();
    ExpectCounts(0, 0);
    EXPECT_EQ(Box(FifoDlgIds::kTitle), "Fifo Data");
    EXPECT_EQ(Box(FifoDlgIds::kCaption), "Fifo elements 1 through 20 :");
    EXPECT_EQ(FirstField(), "1");
    Enter(FifoDlgIds::kFirstShown, "1");
    // The upper bound is the number of readings held, so with none the range reads "1 through 0"
    // and even 1 is refused.
    EXPECT_EQ(Messages(), (Lines{"Fifo elements 1 through 0 :"}));
    recorder.Clear();

    Click(FifoDlgIds::kReadFifo);
    const std::vector<double> values = EmulatedReadings();
    EXPECT_EQ(Cells(), CellsFrom(values, 1));
    EXPECT_EQ(Cells().front(), "1.01");
    EXPECT_EQ(Cells().back(), "20.2");
    ExpectCounts(40, 0);

    Enter(FifoDlgIds::kFirstShown, "25");
    EXPECT_EQ(Cells(), CellsFrom(values, 25));
    // Cell 15 shows reading 25 + 15 = 40, the last one, and the next cell is already past the end.
    EXPECT_EQ(Cells()[15], "40.4");
    EXPECT_EQ(Cells()[16], "No Data");
    // The caption is first + 19 and is not cut back to the 40 readings held.
    EXPECT_EQ(Box(FifoDlgIds::kCaption), "Fifo elements 25 through 44 :");

    // Refused first readings change nothing and name the valid range.
    for (const char* text : {"41", "0", "-1", "abc", "", "99999999999"}) {
        Enter(FifoDlgIds::kFirstShown, text);
        EXPECT_EQ(Messages(), (Lines{"Fifo elements 1 through 40 :"})) << text;
        EXPECT_EQ(panel->firstShown, 25) << text;
        EXPECT_EQ(Box(FifoDlgIds::kCaption), "Fifo elements 25 through 44 :") << text;
        recorder.Clear();
    }
    Enter(FifoDlgIds::kFirstShown, "40");
    EXPECT_EQ(Cells()[0], "40.4");
    EXPECT_EQ(Cells()[1], "No Data");
    // A page other than the first is needed here: the second read and the panel switch below must
    // be seen to keep it.
    Enter(FifoDlgIds::kFirstShown, "25");

    // The emulated FIFO is read once: a second read keeps readings and page.
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(Cells(), CellsFrom(values, 25));
    ExpectCounts(40, 0);

    // The readings stay with the panel object while another panel is shown.
    ShowPanel(kIdmStatus);
    ShowFifo();
    EXPECT_EQ(FirstField(), "25");
    EXPECT_EQ(Cells(), CellsFrom(values, 25));
    ExpectCounts(40, 0);
    EXPECT_EQ(Box(FifoDlgIds::kCaption), "Fifo elements 25 through 44 :");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FifoTest, FailedAllocationHoldsNoReadings) {
    StartEmulated();
    CFifoObj::resizeReadings = FailingResize;
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(Messages(), (Lines{kNoMemory}));
    ExpectNoReadings();
    // The 40 readings fit in one read, so nothing counts as remaining although none could be
    // stored.
    ExpectCounts(0, 0);
    // Once memory is there again the read works.
    CFifoObj::resizeReadings = savedResizer;
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(Cells(), CellsFrom(EmulatedReadings(), 1));
}

TEST_F(FifoTest, LiveReadSendsTheCountQueryThenTheRead) {
    instr.Answer("SENS:DATA:FIFO:COUN?", "5");
    instr.Answer("readFifo", "0.5,-1.25,2e-07,3,1e+38");
    Start();
    instr.ClearSent();
    Click(FifoDlgIds::kReadFifo);
    // The order matters: the count decides how many readings to ask for, and the data format is
    // set before the read that depends on it.
    EXPECT_EQ(instr.Sent(),
              (Lines{"int SENS:DATA:FIFO:COUN?", "cmd FORM REAL,64", "readFifo 5 5"}));
    const std::vector<double> values = {0.5, -1.25, 2e-07, 3, 1e+38};
    EXPECT_EQ(Cells(), CellsFrom(values, 1));
    EXPECT_EQ(Cells()[2], "2e-07");
    ExpectCounts(5, 0);

    // A read of more than 1000 takes 1000 and leaves the rest.
    instr.Answer("SENS:DATA:FIFO:COUN?", "1500");
    instr.Answer("readFifo", Readings(1000));
    instr.ClearSent();
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(instr.Count("readFifo 1000 1000"), 1);
    // 1500 counted less the 1000 read leaves 500.
    ExpectCounts(1000, 500);
    EXPECT_EQ(panel->fifoReadings.size(), 1000u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FifoTest, EmptyFifoAndFailedCountChangeNothing) {
    instr.Answer("SENS:DATA:FIFO:COUN?", "3");
    instr.Answer("readFifo", "1,2,3");
    Start();
    Click(FifoDlgIds::kReadFifo);
    // The cases below all start from these three readings and must leave them on show, so any
    // change to the grid or the counts is seen.
    const std::vector<std::string> shown = CellsFrom({1, 2, 3}, 1);
    ASSERT_EQ(Cells(), shown);

    struct Case {
        const char* name;
        const char* count;  // the count query's reply; null: the query fails
        Lines messages;
    };
    const Case cases[] = {
        {"empty", "0", {kEmpty}},
        {"count below zero", "-5", {kEmpty}},
        {"count query fails", nullptr, {RecordedInstr::kFailText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.count)
            instr.Answer("SENS:DATA:FIFO:COUN?", c.count);
        else
            instr.FailNext("SENS:DATA:FIFO:COUN?");
        instr.ClearSent();
        recorder.Clear();
        Click(FifoDlgIds::kReadFifo);
        EXPECT_EQ(Messages(), c.messages);
        // Counts cannot be negative, so a sum of 0 means neither call was made: the read ends at
        // the count query.
        EXPECT_EQ(instr.Count("FORM REAL,64") + instr.Count("readFifo"), 0);
        EXPECT_EQ(Cells(), shown);
        ExpectCounts(3, 0);
    }
}

TEST_F(FifoTest, OnlyTheReadingsThatCameAreShown) {
    struct Case {
        const char* what;
        const char* count;  // the count query's reply
        int arrived;        // readings the read brings
        Lines sent;
        int remaining;
        int first;  // the first reading shown afterwards
    };
    // A read asks for the count, but for 1000 at most. If fewer arrive than asked for, the
    // remaining count is 0 whatever the count query said: 2147483647 counted and 10 arrived gives
    // 0. Only the full read of 1000 out of 1500 leaves 500. The first reading shown stays at 15 if
    // that many arrived, otherwise it goes back to 1, as with 12, 10 or 0 readings.
    const Case cases[] = {
        {"another client emptied the FIFO meanwhile",
         "30",
         12,
         {"int SENS:DATA:FIFO:COUN?", "cmd FORM REAL,64", "readFifo 30 30"},
         0,
         1},
        {"a count that lies",
         "2147483647",
         10,
         {"int SENS:DATA:FIFO:COUN?", "cmd FORM REAL,64", "readFifo 1000 1000"},
         0,
         1},
        {"nothing came",
         "5",
         0,
         {"int SENS:DATA:FIFO:COUN?", "cmd FORM REAL,64", "readFifo 5 5"},
         0,
         1},
        {"a whole read of a longer FIFO",
         "1500",
         1000,
         {"int SENS:DATA:FIFO:COUN?", "cmd FORM REAL,64", "readFifo 1000 1000"},
         500,
         15},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // From a read of 30, with reading 15 first.
        instr.Answer("SENS:DATA:FIFO:COUN?", "30");
        instr.Answer("readFifo", Readings(30));
        // Puts the panel in the same state before each case, as the case before may have moved the
        // first reading or left fewer readings.
        Click(FifoDlgIds::kReadFifo);
        Enter(FifoDlgIds::kFirstShown, "15");
        ASSERT_EQ(Cells()[0], "15");

        std::vector<double> values;
        instr.Answer("SENS:DATA:FIFO:COUN?", c.count);
        // values is new in each round and receives exactly the readings scripted here, none for
        // the case where nothing came.
        instr.Answer("readFifo", Readings(c.arrived, &values));
        instr.ClearSent();
        recorder.Clear();
        Click(FifoDlgIds::kReadFifo);
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), Lines{});
        ExpectCounts(c.arrived, c.remaining);
        EXPECT_EQ(panel->firstShown, c.first);
        EXPECT_EQ(FirstField(), std::to_string(c.first));
        EXPECT_EQ(Cells(), CellsFrom(values, c.first));
        EXPECT_EQ(panel->fifoReadings.size(), static_cast<size_t>(c.arrived));
    }
}

// Which of the read's two driver calls fails.
class FifoFailedReadTest : public FifoTest, public ::testing::WithParamInterface<const char*> {};

// Once the count query has succeeded, a failure of either later call drops the readings held
// before. A failed count query, in contrast, leaves them in place.
TEST_P(FifoFailedReadTest, ShowsNoReadings) {
    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += (i > 1 ? "," : "") + std::to_string(i);
    instr.Answer("SENS:DATA:FIFO:COUN?", "30");
    instr.Answer("readFifo", thirty);
    Start();
    Click(FifoDlgIds::kReadFifo);
    Enter(FifoDlgIds::kFirstShown, "5");
    ASSERT_EQ(Cells()[0], "5");

    instr.Answer("SENS:DATA:FIFO:COUN?", "20");
    // The count query still answers 20, so the read gets as far as the call named by the
    // parameter.
    instr.FailNext(GetParam());
    Click(FifoDlgIds::kReadFifo);
    // Reported once; nothing of the old read or of the failed one is shown,
    // and the count says so.
    EXPECT_EQ(Messages(), (Lines{RecordedInstr::kFailText}));
    ExpectNoReadings();
    ExpectCounts(0, 0);
    // The failure leaves the first reading at 5, so the caption still runs to 5 + 19 = 24 above a
    // blank grid.
    EXPECT_EQ(Box(FifoDlgIds::kCaption), "Fifo elements 5 through 24 :");
    recorder.Clear();
    Enter(FifoDlgIds::kFirstShown, "1");
    EXPECT_EQ(Messages(), (Lines{"Fifo elements 1 through 0 :"}));

    // The next good read brings fewer readings than the first shown: the
    // grid starts again at reading 1.
    instr.Answer("SENS:DATA:FIFO:COUN?", "3");
    instr.Answer("readFifo", "7,8,9");
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(Cells(), CellsFrom({7, 8, 9}, 1));
    EXPECT_EQ(FirstField(), "1");
    ExpectCounts(3, 0);
}

INSTANTIATE_TEST_SUITE_P(EitherCall, FifoFailedReadTest,
                         ::testing::Values("FORM REAL,64", "readFifo"));

TEST_F(FifoTest, FailedLiveAllocationHoldsNoReadings) {
    instr.Answer("SENS:DATA:FIFO:COUN?", "1200");
    instr.Answer("readFifo", "4,5");
    Start();
    Click(FifoDlgIds::kReadFifo);
    // Two readings are held at this point, so the blank grid further down shows that the failed
    // allocation dropped them.
    ASSERT_EQ(Cells()[1], "5");
    CFifoObj::resizeReadings = FailingResize;
    instr.ClearSent();
    Click(FifoDlgIds::kReadFifo);
    EXPECT_EQ(Messages(), (Lines{kNoMemory}));
    // Memory is obtained before the instrument is asked for data, so a failed allocation takes
    // nothing out of the FIFO.
    EXPECT_EQ(instr.Count("readFifo"), 0);
    ExpectNoReadings();
    // The remaining count is the 1200 counted less the 1000 that one read takes, although no
    // reading was stored.
    ExpectCounts(0, 200);
}

TEST_F(FifoTest, ClickDuringTheReadsMessageStartsNoSecondRead) {
    Start();  // the count query answers 0: "Fifo is empty."
    // The handler clicks again while the message of the first read is up, that is, before that
    // read has returned. A second read would show as a second message and a second count query.
    recorder.OnMessage([this](const std::string&) { Click(FifoDlgIds::kReadFifo); });
    instr.ClearSent();
    Click(FifoDlgIds::kReadFifo);
    // Removes the handler, which would otherwise click again on a later message.
    recorder.OnMessage({});
    EXPECT_EQ(Messages(), (Lines{kEmpty}));
    EXPECT_EQ(instr.Count("SENS:DATA:FIFO:COUN?"), 1);
    // The busy mark must be down again at the end, or later clicks would be ignored like the
    // nested one.
    EXPECT_EQ(dlg->readBusy, 0);
}

}  // namespace
