// Data > Readings Chart: the readings the main panel's grid shows become the
// chart's points and table rows, ten minutes of them, for up to eight
// channels of the scan list.
#include <QApplication>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QValueAxis>

#include <optional>

#include "data/readings_chart_wnd.h"
#include "pan1_fixture.h"
#include "platform/qt_file_chooser.h"
#include "resources/app_ids.h"
#include "resources/data_ids.h"
#include "resources/measure_ids.h"

namespace {

constexpr int64_t kMinute = 60 * 1000;
constexpr int64_t kStart = 1800000000000;  // some time in 2027

class ReadingsChartTest : public Pan1Fixture {
protected:
    CReadingsChartWnd* OpenChart() {
        Wnd()->OnCommand(kIdmReadingsChart);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* chart = qobject_cast<CReadingsChartWnd*>(widget)) return chart;
        return nullptr;
    }
    static ReadingSample Sample(int64_t msecs, double first) {
        ReadingSample sample;
        sample.msecs = msecs;
        sample.base = 10;
        for (int i = 0; i < 10; ++i) sample.values.push_back(first + i);
        return sample;
    }
};

TEST_F(ReadingsChartTest, AutoUpdateReadingsBecomeTheChartedChannelsPoints) {
    Start();
    Enter(Pan1DlgIds::kScanList, "100:107");
    CReadingsChartWnd* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(
        chart->findChild<QListWidget*>(QString::number(ReadingsChartWndIds::kChannels))->count(),
        8);
    chart->SetCharted({100, 103});
    Wnd()->OnCommand(kIdmAutoUpdate);
    // Readings of distinct times: the chart takes each reading once.
    ASSERT_TRUE(TickUntil([&] { return chart->History().Samples().size() >= 4; }));
    Wnd()->OnCommand(kIdmAutoUpdate);
    TickNow();

    const auto& samples = chart->History().Samples();
    // The recorded instrument's element e reads e + 0.5; channel 103 is
    // scan list entry 3, in element 13.
    const std::vector<std::pair<int, double>> charted = {{100, 10.5}, {103, 13.5}};
    for (const auto& [channel, value] : charted) {
        const std::vector<QPointF> points = chart->Points(channel);
        ASSERT_EQ(points.size(), samples.size()) << channel;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x(), static_cast<qreal>(samples[i].msecs)) << channel;
            EXPECT_EQ(points[i].y(), value) << channel;
        }
    }
    EXPECT_EQ(chart->Series(101), nullptr);
    EXPECT_TRUE(chart->Points(101).empty());
    ASSERT_NE(chart->Series(103), nullptr);
    EXPECT_EQ(chart->Series(103)->name(), "Channel 103");  // its legend entry
    // The same data as a table: a row per reading, a column per channel.
    CReadingsTableModel* table = chart->Table();
    ASSERT_EQ(table->rowCount(), static_cast<int>(samples.size()));
    ASSERT_EQ(table->columnCount(), 3);
    EXPECT_EQ(table->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Channel 103");
    EXPECT_EQ(table->data(table->index(0, 2), Qt::DisplayRole).toString(), "13.5");
}

TEST_F(ReadingsChartTest, TenMinutesAreKeptAndFlaggedReadingsAreNotDrawn) {
    Start();
    panel->scanListText = "100:104";
    CReadingsChartWnd* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    chart->SetCharted({100, 102});
    // One reading a minute for a quarter of an hour; the fifth is over range
    // in every element.
    for (int m = 0; m < 15; ++m) {
        ReadingSample sample = Sample(kStart + m * kMinute, m);
        if (m == 5) sample.values.assign(10, 9.91e37);
        ASSERT_TRUE(chart->AddSample(sample));
    }
    // The same reading shown again is not a new point.
    EXPECT_FALSE(chart->AddSample(Sample(kStart + 14 * kMinute, 99)));

    const int64_t newest = kStart + 14 * kMinute;
    const auto& samples = chart->History().Samples();
    ASSERT_EQ(samples.size(), 11u);  // minutes 4 to 14
    EXPECT_EQ(samples.front().msecs, newest - 10 * kMinute);
    for (const auto& [channel, offset] : std::vector<std::pair<int, double>>{{100, 0}, {102, 2}}) {
        const std::vector<QPointF> points = chart->Points(channel);
        ASSERT_EQ(points.size(), 10u) << channel;  // minute 5 left out
        for (size_t i = 0; i < points.size(); ++i) {
            const int minute = static_cast<int>(4 + i + (i >= 1 ? 1 : 0));
            EXPECT_EQ(points[i].x(), static_cast<qreal>(kStart + minute * kMinute));
            EXPECT_EQ(points[i].y(), minute + offset);
        }
    }
    // Time and values scale to what is kept.
    // The time axis holds the ten minutes kept, moving a step at a time.
    const int64_t axisEnd = chart->TimeAxis()->max().toMSecsSinceEpoch();
    const int64_t axisStart = chart->TimeAxis()->min().toMSecsSinceEpoch();
    EXPECT_GE(axisEnd, newest);
    EXPECT_LE(axisEnd, newest + CReadingsChartWnd::kTimeStepMsecs);
    EXPECT_LE(axisStart, newest - 10 * kMinute);
    EXPECT_EQ(axisEnd - axisStart, 10 * kMinute + CReadingsChartWnd::kTimeStepMsecs);
    EXPECT_LT(chart->ValueAxis()->min(), 4.0);
    EXPECT_GT(chart->ValueAxis()->max(), 16.0);
    EXPECT_LT(chart->ValueAxis()->max(), 20.0);
    // The table keeps the flagged reading as it came.
    EXPECT_EQ(chart->Table()->rowCount(), 11);
    EXPECT_EQ(chart->Table()->data(chart->Table()->index(1, 1), Qt::DisplayRole).toString(),
              "9.91e+37");
}

TEST_F(ReadingsChartTest, ValueAxisFollowsTheExtremesAsTheyLeaveTheTenMinutes) {
    Start();
    panel->scanListText = "100:101";
    CReadingsChartWnd* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    chart->SetCharted({100});
    // A reading a minute: a high spike first, a low one next, then minute m
    // reads m.
    auto add = [&](int m) {
        const double value = m == 0 ? 1000 : m == 1 ? -1000 : m;
        ASSERT_TRUE(chart->AddSample(Sample(kStart + m * kMinute, value)));
    };
    for (int m = 0; m <= 10; ++m) add(m);
    EXPECT_GE(chart->ValueAxis()->max(), 1000.0);
    EXPECT_LE(chart->ValueAxis()->min(), -1000.0);
    add(11);  // the high spike is older than ten minutes
    EXPECT_GT(chart->ValueAxis()->max(), 11.0);
    EXPECT_LT(chart->ValueAxis()->max(), 200.0);  // a tenth of the span as room
    EXPECT_LE(chart->ValueAxis()->min(), -1000.0);
    add(12);  // and the low one
    EXPECT_GT(chart->ValueAxis()->min(), 0.0);
    EXPECT_LT(chart->ValueAxis()->min(), 2.0);
    EXPECT_GT(chart->ValueAxis()->max(), 12.0);
    EXPECT_LT(chart->ValueAxis()->max(), 20.0);
    // A pause and resume builds the lines again: the same scale.
    const double min = chart->ValueAxis()->min(), max = chart->ValueAxis()->max();
    chart->SetPaused(true);
    chart->SetPaused(false);
    EXPECT_EQ(chart->ValueAxis()->min(), min);
    EXPECT_EQ(chart->ValueAxis()->max(), max);
}

TEST_F(ReadingsChartTest, AtMostEightChannelsAndPauseHoldsTheChart) {
    Start();
    panel->scanListText = "100:111";
    CReadingsChartWnd* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    auto* list = chart->findChild<QListWidget*>(QString::number(ReadingsChartWndIds::kChannels));
    ASSERT_EQ(list->count(), 12);
    for (int row = 0; row < 10; ++row) list->item(row)->setCheckState(Qt::Checked);
    ASSERT_EQ(chart->Charted().size(), 8u);
    EXPECT_EQ(list->item(8)->checkState(), Qt::Unchecked);  // the ninth is refused
    EXPECT_EQ(chart->Charted().back().channel, 107);
    EXPECT_EQ(chart->Charted().back().element, 17);

    ASSERT_TRUE(chart->AddSample(Sample(kStart, 1)));
    auto* pause = chart->findChild<QPushButton*>(QString::number(ReadingsChartWndIds::kPause));
    pause->click();
    EXPECT_TRUE(chart->Paused());
    EXPECT_EQ(pause->text(), "&Resume");
    ASSERT_TRUE(chart->AddSample(Sample(kStart + 1000, 2)));
    EXPECT_EQ(chart->Points(100).size(), 1u);
    EXPECT_EQ(chart->Table()->rowCount(), 2);  // the table holds what came
    pause->click();
    EXPECT_EQ(chart->Points(100).size(), 2u);
    EXPECT_EQ(chart->Table()->rowCount(), 2);
}

TEST_F(ReadingsChartTest, SaveImageWritesAPng) {
    Start();
    panel->scanListText = "100:101";
    CReadingsChartWnd* chart = OpenChart();
    ASSERT_NE(chart, nullptr);
    chart->SetCharted({100});
    chart->AddSample(Sample(kStart, 1));
    chart->AddSample(Sample(kStart + 1000, 2));
    QTemporaryDir folder;
    const FileChooser previous =
        SetFileChooser([&](QWidget*, const FileRequest&) { return folder.path() + "/chart"; });
    chart->findChild<QPushButton*>(QString::number(ReadingsChartWndIds::kSaveImage))->click();
    SetFileChooser(previous);
    QImage image(folder.path() + "/chart.png");
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
