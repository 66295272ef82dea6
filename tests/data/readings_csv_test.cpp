// Data > Save Readings...: the CSV of the main panel's CVT readings and the
// FIFO panel's last read, written whole or not at all, and read back to the
// same doubles whatever the locale.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "comma_locale.h"
#include "csv_reader.h"
#include "data/panel_objects.h"
#include "data/readings_csv.h"
#include "data/save_readings.h"
#include "panels/measure/fifo_obj.h"
#include "panels/measure/pan1_obj.h"
#include "platform/qt_file_chooser.h"
#include "resources/app_ids.h"
#include "resources/measure_ids.h"

namespace {

// Compares bytes because == is too weak here: it takes -0.0 and 0.0 for equal, and a lost sign has
// to show.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Doubles that a careless writer loses: more digits than %g keeps, the
// smallest and largest, a denormal, a negative zero, and the readings the
// instrument flags.
const std::vector<double> kAwkward = {
    0.1,
    1.0 / 3.0,
    -2.5e-300,
    5e-324,
    std::numeric_limits<double>::max(),
    -0.0,
    0.0,
    9.91e37,
    -9.91e37,
    123456789.012345678,
    1e21,
    7.0e-7,
    -1.7976931348623157e308,
};

// The rows come in a fixed order: the header, three CVT rows, then one FIFO row for each awkward
// value, 17 in all with the 13 values.
TEST(ReadingsCsv, ValuesReadBackToTheSameDoublesAndFieldsFollowTheFormat) {
    ReadingsCsvData data;
    data.cvtBase = 10;
    data.cvtValues = {0.1, 1.0 / 3.0, 9.91e37};
    // Channel 0 means that no channel is known for the element; its field is written empty.
    data.cvtChannels = {100, 101, 0};
    data.cvtReadAt = "2026-12-18T10:00:00.125+01:00";
    data.fifoValues = kAwkward;
    CsvRows rows;
    const std::string text = FormatReadingsCsv(data);
    ASSERT_TRUE(ReadCsv(text, &rows)) << text;
    ASSERT_EQ(rows.size(), 1 + data.cvtValues.size() + data.fifoValues.size());
    EXPECT_EQ(rows[0], (std::vector<std::string>{"source", "index", "element", "channel", "value",
                                                 "read_at"}));
    // The index counts from 1, while the element counts from cvtBase, so the first value is index
    // 1 in element 10.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"CVT", "1", "10", "100", "0.1",
                                                 "2026-12-18T10:00:00.125+01:00"}));
    EXPECT_EQ(rows[3][3], "");  // no channel known for the element
    EXPECT_EQ(rows[3][4], "9.91e+37");
    for (size_t i = 0; i < kAwkward.size(); ++i) {
        // FIFO rows start at 4, after the header and the three CVT rows.
        const auto& row = rows[4 + i];
        EXPECT_EQ(row[0], "FIFO");
        EXPECT_EQ(row[1], std::to_string(i + 1));
        double back = 0;
        ASSERT_TRUE(ExactDouble(row[4], &back)) << row[4];
        EXPECT_TRUE(SameBits(back, kAwkward[i])) << row[4];
    }
}

// Checks each field both ways: the writer has to produce exactly this text, and the reader has to
// get the original back from it.
TEST(ReadingsCsv, FieldsAreQuotedOnlyWhereTheFormatAsks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
    };
    for (const auto& [text, field] : cases) {
        EXPECT_EQ(CsvField(text), field) << text;
        CsvRows rows;
        // The reader insists on a row end, so one is added. The empty field then becomes a row
        // with one empty field, not a text without rows.
        ASSERT_TRUE(ReadCsv(field + "\r\n", &rows)) << field;
        EXPECT_EQ(rows, (CsvRows{{text}})) << field;
    }
}

// The first list entry lands in element 10, and the place in the list decides, not the channel
// number: in (@105,101,163) element 11 belongs to 101. The result is 0 before element 10, past the
// end of the list and for an empty list.
TEST(ReadingsCsv, ElementsNameTheScanListChannelThatLandsInThem) {
    const std::vector<std::tuple<std::string, int, int>> cases = {
        {"100:107", 10, 100},        {"100:107", 17, 107},        {"100:107", 18, 0},
        {"(@105,101,163)", 11, 101}, {"(@105,101,163)", 12, 163}, {"", 10, 0},
        {"100:107", 9, 0},
    };
    for (const auto& [list, element, channel] : cases)
        EXPECT_EQ(ChannelOfElement(list, element), channel) << list << " " << element;
}

// The whole program: readings taken on the main panel and read on the FIFO
// panel, then saved through the Data menu.
class SaveReadingsTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The file dialog is replaced by a function that records the request and returns chosen.
        // It reads chosen when it is called, so a test sets the path just before the save.
        previousChooser = SetFileChooser([this](QWidget*, const FileRequest& request) {
            requests.push_back(request);
            return chosen;
        });
    }
    void TearDown() override {
        // The replacement captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        SetFileChooser(previousChooser);
        AppFixture::TearDown();
    }
    CPan1Obj* MainPanel() const { return qobject_cast<CPan1Obj*>(App()->mainPanel); }

    // A reading of the main panel: the recorded instrument's element e reads
    // e + 0.5.
    void TakeReading() {
        Click(Pan1DlgIds::kTakeReading);
        // The reading is not complete when the click returns, so the event loop runs until the
        // record is marked as read.
        ASSERT_TRUE(RunUntil([this] { return MainPanel()->GetReadingsRecord().read; }));
    }
    // A FIFO read of count readings with the values given.
    void ReadFifo(const std::vector<double>& values) {
        // The count and the number of values in the reply are set from the same vector, so they
        // agree.
        instr.Answer("SENS:DATA:FIFO:COUN?", std::to_string(values.size()));
        std::string reply;
        char number[32];
        for (double v : values) {
            // 17 significant digits are enough to bring any double back exactly. snprintf follows
            // the locale, so this has to run before a comma locale is set, or decimal commas would
            // mix with the commas between values.
            std::snprintf(number, sizeof number, "%.17g", v);
            reply += (reply.empty() ? "" : ",") + std::string(number);
        }
        instr.Answer("readFifo", reply);
        // Leaves the FIFO panel shown, so the tests that need both call TakeReading() first.
        ShowPanel(kIdmFifo);
        Click(FifoDlgIds::kReadFifo);
    }
    std::string Saved(const QString& path) const {
        QFile file(path);
        // A file that cannot be opened reads as empty, which then fails the caller's comparison.
        if (!file.open(QIODevice::ReadOnly)) return std::string();
        return file.readAll().toStdString();
    }
    // Hidden entries are listed too, so a temporary file left behind under a dot name would be
    // noticed.
    QStringList FolderEntries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir folder;
    QString chosen;
    std::vector<FileRequest> requests;
    FileChooser previousChooser;
};

TEST_F(SaveReadingsTest, CvtAndTheWholeFifoReadUnderACommaLocaleReadBackEqual) {
    Start();
    Enter(Pan1DlgIds::kScanList, "100:107");
    TakeReading();
    const auto record = MainPanel()->GetReadingsRecord();
    // A thousand readings, of which the panel shows twenty.
    std::vector<double> fifo;
    // The factor 1 + i / 7.0 varies the awkward values from round to round. At i = 4 it multiplies
    // the largest double by about 1.57, which overflows, so infinity has to survive the round trip
    // as well.
    for (int i = 0; i < 1000; ++i) fifo.push_back(kAwkward[i % kAwkward.size()] * (1 + i / 7.0));
    ReadFifo(fifo);
    ASSERT_EQ(FifoPanelObject()->LastRead().size(), 1000u);

    // Set only now, after the replies were formatted, so that the save is what runs under it.
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    // Without this check the test could pass under a locale that still writes a decimal point.
    ASSERT_STREQ(probe, "0,5");            // the locale is in force
    chosen = folder.path() + "/readings";  // no extension: ".csv" is added
    Wnd()->OnCommand(kIdmSaveReadings);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, FileChoice::Save);
    EXPECT_EQ(requests[0].filter, "CSV files (*.csv)");
    EXPECT_TRUE(Messages().empty());

    CsvRows rows;
    const std::string text = Saved(chosen + ".csv");
    ASSERT_TRUE(ReadCsv(text, &rows)) << text.substr(0, 200);
    ASSERT_EQ(rows.size(), 1u + CPan1Obj::kReadingCount + fifo.size());
    for (int i = 0; i < CPan1Obj::kReadingCount; ++i) {
        const auto& row = rows[1 + i];
        EXPECT_EQ(row[0], "CVT");
        EXPECT_EQ(row[2], std::to_string(10 + i));
        // The list 100:107 fills elements 10 to 17, so the first eight rows name a channel and the
        // others leave the field empty.
        EXPECT_EQ(row[3], i < 8 ? std::to_string(100 + i) : "") << i;
        double value = 0;
        ASSERT_TRUE(ExactDouble(row[4], &value)) << row[4];
        EXPECT_TRUE(SameBits(value, record.values[i])) << row[4];
        EXPECT_EQ(value, 10 + i + 0.5);
        const QDateTime at =
            QDateTime::fromString(QString::fromStdString(row[5]), Qt::ISODateWithMs);
        ASSERT_TRUE(at.isValid()) << row[5];
        // The text holds milliseconds, so the finer part of the recorded time is cut off before
        // the two are compared.
        EXPECT_EQ(at.toMSecsSinceEpoch(), std::chrono::duration_cast<std::chrono::milliseconds>(
                                              record.readAt.time_since_epoch())
                                              .count());
    }
    for (size_t i = 0; i < fifo.size(); ++i) {
        const auto& row = rows[1 + CPan1Obj::kReadingCount + i];
        EXPECT_EQ(row[0], "FIFO");
        EXPECT_EQ(row[1], std::to_string(i + 1));
        double value = 0;
        ASSERT_TRUE(ExactDouble(row[4], &value)) << row[4];
        EXPECT_TRUE(SameBits(value, fifo[i])) << i << " " << row[4];
    }
    EXPECT_EQ(FolderEntries(), QStringList{"readings.csv"});  // no temporary file left
}

TEST_F(SaveReadingsTest, AWriteThatFailsIsAMessageAndLeavesNoFile) {
    Start();
    TakeReading();
    ReadFifo(std::vector<double>(1000, 1.0 / 3.0));
    struct Case {
        const char* what;
        QString path;
    };
    // A folder stands where the file should go, so the save cannot put a file there. It is made
    // before the loop and so belongs to both listings.
    QDir(folder.path()).mkdir("sub.csv");
    const std::vector<Case> cases = {
        {"folder missing", folder.path() + "/missing/readings.csv"},
        {"a folder by that name", folder.path() + "/sub.csv"},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        chosen = c.path;
        // Taken before the save, so that an equal listing afterwards shows that neither a partial
        // nor a temporary file remains.
        const QStringList before = FolderEntries();
        Wnd()->OnCommand(kIdmSaveReadings);
        ASSERT_EQ(Messages().size(), 1u) << c.what;
        EXPECT_NE(Messages()[0].find("could not be saved"), std::string::npos) << Messages()[0];
        EXPECT_EQ(FolderEntries(), before) << c.what;
    }
}

TEST_F(SaveReadingsTest, AFileThatCannotBeWrittenWholeKeepsTheOldOne) {
    Start();
    ReadFifo(std::vector<double>(1000, 1.0 / 3.0));
    chosen = folder.path() + "/readings.csv";
    {
        // The inner scope closes the file, and so writes out the old content, before the limit is
        // set and the save begins.
        QFile old(chosen);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    // The disk fills up after a few hundred bytes: the process may write no
    // bigger file.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process; with the signal ignored, the write beyond the limit
    // fails with an error that the save can report.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // Only the soft limit is lowered, so it can be raised again without privileges. A thousand
    // rows of 0.3333333333333333 are far longer than 512 bytes.
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Wnd()->OnCommand(kIdmSaveReadings);
    // Restored before the checks, because the limit holds for every file the process writes, not
    // just the saved one.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousSignal);

    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("could not be saved"), std::string::npos) << Messages()[0];
    // The old content has to be there in full, so a save may not truncate the target before the
    // new text is complete.
    EXPECT_EQ(Saved(chosen), "old content\r\n");
    EXPECT_EQ(FolderEntries(), QStringList{"readings.csv"});
}

}  // namespace
