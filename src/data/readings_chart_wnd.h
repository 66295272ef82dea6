// Data > Readings Chart: a strip chart of up to eight channels of the scan
// list over the last ten minutes, fed by the readings the main panel's grid
// shows (no query of its own), with the same data as a table.
#pragma once

#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "data/reading_history.h"
#include "data/readings_table_model.h"

class CPan1Obj;
class CStripTraces;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableView;
class QTabWidget;
class QValueAxis;

class CReadingsChartWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxChannels = 8;
    // The time axis shows ten minutes and one step, and moves a step at a
    // time.
    static constexpr int64_t kTimeStepMsecs = 30 * 1000;

    // Watches panel's readings; panel may be null (nothing arrives).
    explicit CReadingsChartWnd(CPan1Obj* panel);
    ~CReadingsChartWnd() override;

    // The main panel showed its readings: a new one is added.
    void OnReadingsShown();
    // Adds one reading of ten elements; false when it is not newer than the
    // last one.
    bool AddSample(const ReadingSample& sample);

    // The scan list's channels offered, from the main panel's scan list
    // text (also done when the window shows and whenever readings arrive).
    void RefreshChannels();
    void RefreshChannels(const std::string& scanList);
    // Charts these channels (those of the list, at most kMaxChannels).
    void SetCharted(const std::vector<int>& channels);
    std::vector<ChartChannel> Charted() const { return charted_; }

    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    void SaveImage();

    const CReadingHistory& History() const { return history_; }
    // The legend's entry of a charted channel, and the points drawn for it.
    QLineSeries* Series(int channel) const;
    std::vector<QPointF> Points(int channel) const;
    QChartView* ChartView() const { return view_; }
    CStripTraces* Traces() const { return traces_; }
    QValueAxis* ValueAxis() const { return valueAxis_; }
    QDateTimeAxis* TimeAxis() const { return timeAxis_; }
    CReadingsTableModel* Table() const { return table_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The lowest and highest value drawn, kept as points come and go (the
    // lines arrive in time order and leave from the oldest), so a reading
    // costs no pass over ten minutes of points.
    class CValueExtremes {
    public:
        void Clear();
        void Add(QPointF point);
        void DropBefore(double x);
        bool Span(double* low, double* high) const;

    private:
        // Each holds the points that can still become the extreme, oldest
        // first: rising values in lows_, falling in highs_.
        std::deque<QPointF> lows_, highs_;
    };

    void OnChannelChecked(QListWidgetItem* item);
    // Builds the series of the charted channels from the history.
    void RebuildSeries();
    void AppendToSeries(const ReadingSample& sample);
    void DropOldPoints(int64_t newest);
    void UpdateAxes();

    CPan1Obj* panel_;
    CReadingHistory history_;
    std::vector<ChartChannel> charted_;
    std::map<int, QLineSeries*> series_;  // by channel
    std::string scanList_;
    bool paused_ = false;
    bool refreshing_ = false;
    bool valueScaled_ = false;  // the value axis fits readings, not the empty chart
    CValueExtremes extremes_;
    // The time range last given to the axis: asking the axis converts
    // through the local time zone, which costs a file lookup a call.
    int64_t shownStart_ = 0, shownEnd_ = 0;

    QListWidget* channels_;
    QPushButton* pause_;
    QTabWidget* views_;
    QChart* chart_;
    QChartView* view_;
    CStripTraces* traces_;
    QDateTimeAxis* timeAxis_;
    QValueAxis* valueAxis_;
    QTableView* tableView_;
    CReadingsTableModel* table_;
};
