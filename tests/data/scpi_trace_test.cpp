// Data > SCPI Trace: the lines the driver's trace writes, live against the
// simulator and compared with what it received; a driver without the trace
// (a vendor's) and the emulated instrument say so; the kept lines, the
// filter and the copy.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>

#include "app_fixture.h"
#include "data/scpi_trace_wnd.h"
#include "data/trace_lines.h"
#include "instrument/emul_instr_obj.h"
#include "live_app_fixture.h"
#include "platform/qt_file_chooser.h"
#include "resources/app_ids.h"
#include "resources/data_ids.h"

namespace {

std::vector<std::string> Rows(const CTraceLines& lines) {
    std::vector<std::string> rows;
    for (int row = 0; row < lines.rowCount(); ++row)
        rows.push_back(lines.ShownLine(row).toStdString());
    return rows;
}

std::vector<std::string> Numbered(int from, int to) {
    std::vector<std::string> lines;
    for (int i = from; i <= to; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

TEST(TraceLines, KeepsTheNewestLinesAndShowsThoseHoldingTheFilter) {
    CTraceLines lines;
    lines.Append(Numbered(1, 5));
    lines.SetFilter("LINE 2");  // any case
    EXPECT_EQ(Rows(lines), std::vector<std::string>{"line 2"});
    lines.Append(Numbered(20, 22));
    EXPECT_EQ(Rows(lines), (std::vector<std::string>{"line 2", "line 20", "line 21", "line 22"}));
    lines.SetFilter("");
    EXPECT_EQ(Rows(lines).size(), 8u);

    // A flood beyond what is kept: the oldest go, shown rows with them.
    lines.SetFilter("line 2");
    lines.Append(Numbered(100, 100 + static_cast<int>(CTraceLines::kMaxLines) - 7));
    EXPECT_EQ(lines.KeptCount(), CTraceLines::kMaxLines);
    const std::vector<std::string> shown = Rows(lines);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "line 20");  // "line 2" was the oldest and went
    lines.SetFilter("");
    EXPECT_EQ(lines.ShownLine(0).toStdString(), "line 3");
    // A batch longer than what is kept leaves only its end.
    lines.Append(Numbered(1, static_cast<int>(CTraceLines::kMaxLines) + 10));
    EXPECT_EQ(lines.KeptCount(), CTraceLines::kMaxLines);
    EXPECT_EQ(lines.ShownLine(0).toStdString(), "line 11");
    lines.Clear();
    EXPECT_EQ(lines.rowCount(), 0);
}

class ScpiTraceTest : public AppFixture {
protected:
    CScpiTraceWnd* OpenTrace() {
        Wnd()->OnCommand(kIdmScpiTrace);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* trace = qobject_cast<CScpiTraceWnd*>(widget)) return trace;
        return nullptr;
    }
    template <typename T>
    static T* Child(QWidget* window, int id) {
        return window->findChild<T*>(QString::number(id));
    }
};

TEST_F(ScpiTraceTest, ADriverWithoutTheTraceAndTheEmulationSaySo) {
    Start();  // the recording driver: no kvd5830_setTraceCallback
    CScpiTraceWnd* trace = OpenTrace();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Rows(*trace->Lines()), std::vector<std::string>{CScpiTraceWnd::kNeedsOurDriver});
    TearDown();

    StartWith(std::make_unique<CEmulInstrObj>());
    trace = OpenTrace();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Rows(*trace->Lines()), std::vector<std::string>{CScpiTraceWnd::kEmulated});
}

TEST_F(ScpiTraceTest, SelectedLinesAreCopiedAndShownLinesSaved) {
    Start();
    CScpiTraceWnd* trace = OpenTrace();
    ASSERT_NE(trace, nullptr);
    trace->Lines()->Append(Numbered(1, 4));
    auto* view = Child<QTableView>(trace, ScpiTraceWndIds::kLines);
    ASSERT_NE(view, nullptr);
    auto* model = view->model();
    view->selectionModel()->select(model->index(3, 0), QItemSelectionModel::Select);
    view->selectionModel()->select(model->index(1, 0), QItemSelectionModel::Select);
    Child<QPushButton>(trace, ScpiTraceWndIds::kCopy)->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "line 1\nline 3");
    // Whole lines: the column grows with the longest, for scrolling sideways.
    const int before = view->columnWidth(0);
    trace->Lines()->Append(std::vector<std::string>{std::string(400, 'x')});
    EXPECT_GE(view->columnWidth(0), view->fontMetrics().horizontalAdvance(QString(400, 'x')));
    EXPECT_GT(view->columnWidth(0), before);
    trace->Lines()->Clear();
    trace->Lines()->Append(Numbered(1, 4));

    Child<QLineEdit>(trace, ScpiTraceWndIds::kFilter)->setText("line 4");
    QTemporaryDir folder;
    const FileChooser previous =
        SetFileChooser([&](QWidget*, const FileRequest&) { return folder.path() + "/trace"; });
    Child<QPushButton>(trace, ScpiTraceWndIds::kSave)->click();
    SetFileChooser(previous);
    QFile saved(folder.path() + "/trace.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "line 4\n");
    Child<QPushButton>(trace, ScpiTraceWndIds::kClear)->click();
    EXPECT_EQ(trace->Lines()->KeptCount(), 0u);
}

// Every text a trace line says was sent, in order, unescaped.
std::vector<std::string> SentTexts(const std::vector<std::string>& lines) {
    static const QRegularExpression sent(R"( sent "((?:[^"\\]|\\.)*)\")");
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        auto matches = sent.globalMatch(QString::fromStdString(line));
        while (matches.hasNext()) {
            QString text = matches.next().captured(1);
            text.replace("\\\"", "\"").replace("\\\\", "\\");
            texts.push_back(text.toStdString());
        }
    }
    return texts;
}

class LiveScpiTraceTest : public LiveAppFixture<ScpiTraceTest> {};

TEST_F(LiveScpiTraceTest, TheWindowShowsWhatTheSimulatorReceived) {
    StartLive();
    Wnd()->StopTickTimer();    // only the test talks to the instrument
    live->GetOperCondition();  // a reply: everything before it has been logged
    const size_t before = stack->LogLines().size();
    CScpiTraceWnd* trace = OpenTrace();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->Lines()->rowCount(), 0);

    try {
        live->SetTrigSource("IMM");
        live->QueryString("*IDN?");
        live->SetScanList("100:103");
        live->ReadCvt(10, 4);
        live->GetOperCondition();
    } catch (const InstrFailure&) {
        FAIL() << "status " << live->TakeLastStatus();
    }
    // The lines come over with the window's timer.
    const std::vector<std::string> all = stack->LogLines();
    ASSERT_GT(all.size(), before);
    const std::vector<std::string> logged(all.begin() + static_cast<std::ptrdiff_t>(before),
                                          all.end());
    ASSERT_TRUE(RunUntil([&] { return SentTexts(Rows(*trace->Lines())).size() >= logged.size(); }));
    const std::vector<std::string> lines = Rows(*trace->Lines());
    EXPECT_EQ(SentTexts(lines), logged);
    // Each line as the trace file writes it: time, call, exchange, status,
    // time taken.
    static const QRegularExpression form(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} kvd5830_\w+ .* status 0 took \d+\.\d{3} ms$)");
    for (const std::string& line : lines)
        EXPECT_TRUE(form.match(QString::fromStdString(line)).hasMatch()) << line;
    EXPECT_NE(lines.front().find("kvd5830_cmd sent \"TRIG:SOUR IMM\""), std::string::npos)
        << lines.front();
}

}  // namespace
