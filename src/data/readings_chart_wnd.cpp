/*
 * Draws readings as a live strip chart with a matching table. A reading shown by the panel becomes
 * a ReadingSample and goes through AddSample into history_, which the table model reads directly;
 * the drawn points and extremes_ are then extended and the axes adjusted. A change of the scan
 * list or of the ticked channels ends in SetCharted, which rewrites charted_ and has RebuildSeries
 * replay the history. The history keeps whole samples, so a channel ticked late still gets its
 * past readings.
 */
#include "data/readings_chart_wnd.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/chan_list.h"
#include "data/named_control.h"
#include "data/readings_csv.h"
#include "data/save_whole_file.h"
#include "data/strip_traces.h"
#include "panels/measure/pan1_obj.h"
#include "resources/data_ids.h"

namespace {

// List items carry the CVT element under this role and the channel number under the next one,
// Qt::UserRole + 1.
constexpr int kElementRole = Qt::UserRole;

bool IsChannel(int number) { return number >= 100 && number <= 163; }

}  // namespace

CReadingsChartWnd::CReadingsChartWnd(CPan1Obj* panel) : QWidget(nullptr), panel_(panel) {
    setObjectName("ReadingsChartWnd");
    setWindowTitle("Readings Chart");

    auto* channelsLabel = new QLabel("&Channels (up to 8):", this);
    channels_ = Named(new QListWidget(this), ReadingsChartWndIds::kChannels, "Channels charted");
    channelsLabel->setBuddy(channels_);
    channels_->setMaximumWidth(190);
    pause_ = Named(new QPushButton("&Pause", this), ReadingsChartWndIds::kPause, "Pause");
    pause_->setCheckable(true);
    auto* save = Named(new QPushButton("Save &Image...", this), ReadingsChartWndIds::kSaveImage,
                       "Save Image");

    chart_ = new QChart;
    // A blurred shadow behind the chart would be drawn again with every
    // reading.
    chart_->setDropShadowEnabled(false);
    chart_->legend()->setVisible(true);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    timeAxis_ = new QDateTimeAxis(chart_);
    timeAxis_->setFormat("hh:mm:ss");
    timeAxis_->setTitleText("Time");
    timeAxis_->setTickCount(8);  // a label each minute and a half of the ten and a half shown
    // Its labels always fit: measuring each again for a cut on every move of
    // the axis is time lost.
    timeAxis_->setTruncateLabels(false);
    valueAxis_ = new QValueAxis(chart_);
    valueAxis_->setTitleText("Reading");
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    // The view takes ownership of the chart and puts it into a scene. Before this line
    // chart_->scene() is null, so the traces item can only be added further down.
    view_ = Named(new QChartView(chart_, this), ReadingsChartWndIds::kChart, "Readings chart");
    view_->setAccessibleDescription("The same readings are in the Table tab");
    traces_ = new CStripTraces(chart_);
    chart_->scene()->addItem(traces_);
    connect(chart_, &QChart::plotAreaChanged, this, [this] { traces_->PlotAreaChanged(); });
    table_ = new CReadingsTableModel(&history_, this);
    tableView_ = Named(new QTableView(this), ReadingsChartWndIds::kTable, "Readings table");
    tableView_->setModel(table_);
    tableView_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    views_ = Named(new QTabWidget(this), ReadingsChartWndIds::kViews, "Chart or table");
    views_->addTab(view_, "C&hart");
    views_->addTab(tableView_, "&Table");

    auto* side = new QVBoxLayout;
    side->addWidget(channelsLabel);
    side->addWidget(channels_, 1);
    for (QPushButton* button : {pause_, save}) {
        button->setAutoDefault(false);
        side->addWidget(button);
    }
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(views_, 1);
    resize(820, 460);
    // With no history yet this gives the empty chart a time range around the current time and a
    // value range of -0.1 to 1.1. It uses both axes and traces_, so it must follow their creation.
    UpdateAxes();

    connect(channels_, &QListWidget::itemChanged, this, &CReadingsChartWnd::OnChannelChecked);
    connect(pause_, &QPushButton::toggled, this, &CReadingsChartWnd::SetPaused);
    connect(save, &QPushButton::clicked, this, &CReadingsChartWnd::SaveImage);
    if (panel_)
        connect(panel_, &CPan1Obj::ReadingsShown, this, &CReadingsChartWnd::OnReadingsShown);
    RefreshChannels();
}

CReadingsChartWnd::~CReadingsChartWnd() = default;

void CReadingsChartWnd::showEvent(QShowEvent* event) {
    RefreshChannels();
    QWidget::showEvent(event);
}

void CReadingsChartWnd::OnReadingsShown() {
    if (!panel_) return;
    RefreshChannels();
    const CPan1Obj::ReadingsRecord record = panel_->GetReadingsRecord();
    // No reading has been taken yet, so there is nothing to add.
    if (!record.read) return;
    ReadingSample sample;
    sample.msecs =
        std::chrono::duration_cast<std::chrono::milliseconds>(record.readAt.time_since_epoch())
            .count();
    sample.base = record.base;
    sample.values.assign(record.values.begin(), record.values.end());
    // The panel may show the same reading again; AddSample then returns false and nothing changes.
    AddSample(sample);
}

bool CReadingsChartWnd::AddSample(const ReadingSample& sample) {
    const size_t before = history_.Samples().size();
    if (!history_.Add(sample)) return false;
    // The table is the history itself and follows it; the lines stand still
    // while paused and catch up on the resume.
    table_->SampleAdded(before + 1 - history_.Samples().size());
    if (paused_) return true;
    AppendToSeries(sample);
    // The lines and extremes_ must lose their old points before UpdateAxes, or a value no longer
    // shown would still set the scale.
    DropOldPoints(sample.msecs);
    UpdateAxes();
    return true;
}

void CReadingsChartWnd::RefreshChannels() {
    if (panel_) RefreshChannels(panel_->scanListText);
}

void CReadingsChartWnd::RefreshChannels(const std::string& scanList) {
    // Runs with every reading, so an unchanged list returns early. The count test lets the first
    // call through even for an empty scan list, which still needs its placeholder row.
    if (scanList == scanList_ && channels_->count() > 0) return;
    scanList_ = scanList;
    const ChannelSet set = ParseChannelList(scanList);
    std::vector<int> keep;
    // Ticks are carried over by channel number, not by element, because the same channel may land
    // in another element under the new list.
    for (const ChartChannel& c : charted_) keep.push_back(c.channel);
    // Filling the list makes it emit itemChanged; the flag keeps OnChannelChecked from taking that
    // for a user's tick.
    refreshing_ = true;
    channels_->clear();
    for (int i = 0; i < set.Count(); ++i) {
        const int channel = set.entries[i];
        if (!IsChannel(channel)) continue;
        // Counted by position in the whole scan list, skipped entries included, so entry 2 is
        // element 12 even when an entry before it was no channel.
        const int element = kFirstCvtElement + i;
        auto* item =
            new QListWidgetItem(QStringLiteral("%1 (CVT %2)").arg(channel).arg(element), channels_);
        item->setData(kElementRole, element);
        item->setData(Qt::UserRole + 1, channel);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (channels_->count() == 0) {
        auto* none = new QListWidgetItem("(no scan list on the Main Panel)", channels_);
        // This row has no channel data, by which SetCharted passes over it, and no check box for
        // the user to tick.
        none->setFlags(Qt::ItemIsEnabled);
    }
    refreshing_ = false;
    // Channels that left the scan list find no row here and so drop out of the chart.
    SetCharted(keep);
}

// Makes the check marks and charted_ agree by walking the rows from the top. charted_ therefore
// takes the list's order, whatever the order of wanted, and stops growing at kMaxChannels.
// Channels not in the list are ignored.
void CReadingsChartWnd::SetCharted(const std::vector<int>& wanted) {
    refreshing_ = true;
    charted_.clear();
    for (int row = 0; row < channels_->count(); ++row) {
        QListWidgetItem* item = channels_->item(row);
        const QVariant channel = item->data(Qt::UserRole + 1);
        if (!channel.isValid()) continue;
        const bool on = static_cast<int>(charted_.size()) < kMaxChannels &&
                        std::find(wanted.begin(), wanted.end(), channel.toInt()) != wanted.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        if (on) charted_.push_back({channel.toInt(), item->data(kElementRole).toInt()});
    }
    refreshing_ = false;
    // Done on each call, since the series, the points, the extremes and the table's columns all
    // depend on charted_.
    RebuildSeries();
}

void CReadingsChartWnd::OnChannelChecked(QListWidgetItem* item) {
    if (refreshing_) return;
    std::vector<int> wanted;
    for (const ChartChannel& c : charted_) wanted.push_back(c.channel);
    const int channel = item->data(Qt::UserRole + 1).toInt();
    // Removed first in either case, so that a channel already charted is not entered twice.
    wanted.erase(std::remove(wanted.begin(), wanted.end(), channel), wanted.end());
    if (item->checkState() == Qt::Checked) wanted.push_back(channel);
    // A ninth channel is refused: its mark goes again.
    SetCharted(wanted);
}

QLineSeries* CReadingsChartWnd::Series(int channel) const {
    auto found = series_.find(channel);
    return found == series_.end() ? nullptr : found->second;
}

std::vector<QPointF> CReadingsChartWnd::Points(int channel) const {
    const std::deque<QPointF>* points = traces_->Points(channel);
    return points ? std::vector<QPointF>(points->begin(), points->end()) : std::vector<QPointF>();
}

void CReadingsChartWnd::RebuildSeries() {
    // This also deletes the series objects, so the pointers in series_ are void from here on and
    // are cleared at once.
    chart_->removeAllSeries();
    series_.clear();
    std::map<int, QColor> colours;
    for (const ChartChannel& c : charted_) {
        // Empty: it gives the legend its entry and the line its colour.
        auto* series = new QLineSeries;
        series->setName(QStringLiteral("Channel %1").arg(c.channel));
        // The series must belong to the chart before axes can be attached to it, and the chart's
        // theme gives it its colour at this point, which is read below for the trace.
        chart_->addSeries(series);
        series->attachAxis(timeAxis_);
        series->attachAxis(valueAxis_);
        series_[c.channel] = series;
        colours[c.channel] = series->color();
    }
    traces_->SetChannels(colours);
    // Cleared before the replay, because the extremes rely on points being added in time order and
    // the replay starts again at the oldest sample.
    extremes_.Clear();
    for (const ReadingSample& sample : history_.Samples()) AppendToSeries(sample);
    table_->SetChannels(charted_);
    UpdateAxes();
}

// Adds one point for each charted channel that has a usable value in the sample. The extremes are
// shared by all channels, as there is a single value axis.
void CReadingsChartWnd::AppendToSeries(const ReadingSample& sample) {
    for (const ChartChannel& c : charted_) {
        const std::optional<double> value = sample.Element(c.element);
        // Readings the instrument flags (over range) would squash the scale.
        if (!value || IsFlaggedReading(*value)) continue;
        const QPointF point(static_cast<qreal>(sample.msecs), *value);
        traces_->Append(c.channel, point);
        extremes_.Add(point);
    }
}

void CReadingsChartWnd::DropOldPoints(int64_t newest) {
    // The same limit as the history uses, so lines and table reach equally far back.
    const auto oldest = static_cast<qreal>(newest - CReadingHistory::kKeptMsecs);
    traces_->DropBefore(oldest);
    extremes_.DropBefore(oldest);
}

void CReadingsChartWnd::UpdateAxes() {
    const auto& samples = history_.Samples();
    const int64_t newest =
        samples.empty() ? QDateTime::currentMSecsSinceEpoch() : samples.back().msecs;
    // The time axis moves on in steps, not with every reading: laying out
    // its labels anew costs more than drawing all eight lines.
    const int64_t end = (newest / kTimeStepMsecs + 1) * kTimeStepMsecs;
    const int64_t start = end - CReadingHistory::kKeptMsecs - kTimeStepMsecs;
    if (end != shownEnd_ || start != shownStart_) {
        timeAxis_->setRange(QDateTime::fromMSecsSinceEpoch(start),
                            QDateTime::fromMSecsSinceEpoch(end));
        shownStart_ = start;
        shownEnd_ = end;
    }
    // Values: rescaled when a reading leaves the range or the readings fill
    // less than half of it, with a tenth of their span as room each side; a
    // flat line gets room of its own size.
    double low = 0, high = 1;
    // Without points Span leaves low and high alone, so the empty chart is scaled from 0 to 1.
    const bool any = extremes_.Span(&low, &high);
    const double shownLow = valueAxis_->min(), shownHigh = valueAxis_->max();
    const bool outside = low < shownLow || high > shownHigh;
    const bool loose = any && (high - low) < 0.5 * (shownHigh - shownLow);
    // Until readings have once set the scale, valueScaled_ is false and forces a new range, so the
    // empty chart's scale does not linger.
    if (outside || loose || !valueScaled_) {
        const double span = high - low;
        // Readings from 2 to 12 get a pad of 1 and an axis from 1 to 13. A flat line at 20 gets 18
        // to 22, and one at 0 gets -0.5 to 0.5.
        const double pad = span > 0 ? span * 0.1 : std::max(std::fabs(high) * 0.1, 0.5);
        valueAxis_->setRange(low - pad, high + pad);
        valueScaled_ = any;
    }
    // The traces get the same ranges as the axes, so that the lines match the labels.
    traces_->SetRanges(static_cast<double>(start), static_cast<double>(end), valueAxis_->min(),
                       valueAxis_->max());
}

void CReadingsChartWnd::CValueExtremes::Clear() {
    lows_.clear();
    highs_.clear();
}

// Points must come in time order. After values 5, 7, 3 lows_ holds only 3, while highs_ holds 7,
// 3: the 3 becomes the highest once the 7 has aged out. Of equal values the newer one stays, as it
// lasts longer.
void CReadingsChartWnd::CValueExtremes::Add(QPointF point) {
    // A point older than this one and not lower (higher) can never again be
    // the lowest (highest): this one outlives it.
    while (!lows_.empty() && lows_.back().y() >= point.y()) lows_.pop_back();
    lows_.push_back(point);
    while (!highs_.empty() && highs_.back().y() <= point.y()) highs_.pop_back();
    highs_.push_back(point);
}

void CReadingsChartWnd::CValueExtremes::DropBefore(double x) {
    while (!lows_.empty() && lows_.front().x() < x) lows_.pop_front();
    while (!highs_.empty() && highs_.front().x() < x) highs_.pop_front();
}

bool CReadingsChartWnd::CValueExtremes::Span(double* low, double* high) const {
    // Testing one queue is enough: the newest point is at the back of both, so they become empty
    // together.
    if (lows_.empty()) return false;
    *low = lows_.front().y();
    *high = highs_.front().y();
    return true;
}

void CReadingsChartWnd::SetPaused(bool paused) {
    if (paused == paused_) return;
    // Set before setChecked, which can emit toggled and call this method again; the second call
    // then returns at the test above.
    paused_ = paused;
    pause_->setChecked(paused);
    pause_->setText(paused ? "&Resume" : "&Pause");
    pause_->setAccessibleName(paused ? "Resume" : "Pause");
    // What arrived meanwhile comes in at once.
    if (!paused) RebuildSeries();
}

void CReadingsChartWnd::SaveImage() {
    // Grabbed before SaveChosenFile is called, so the picture shows the chart as it stood then,
    // whatever arrives meanwhile.
    const QPixmap image = view_->grab();
    SaveChosenFile(this, QStringLiteral("Save Image"), QStringLiteral("PNG images (*.png)"),
                   QStringLiteral("png"), QStringLiteral("The chart image"),
                   [&image](QIODevice* device) { return image.save(device, "PNG"); });
}
