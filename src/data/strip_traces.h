// The readings chart's lines, drawn over the chart's plot area as one
// polyline per channel with a one-pixel pen. The chart's own line series
// rebuild a stroked outline of every point on each change, which at eight
// channels of ten minutes costs tens of milliseconds a reading; these lines
// cost one mapping and one polyline per channel. The chart keeps the axes,
// the grid and the legend (its series stay empty, for their legend markers).
#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <deque>
#include <map>
#include <vector>

class QChart;

class CStripTraces : public QGraphicsItem {
public:
    explicit CStripTraces(QChart* chart);

    // Value ranges the plot area shows.
    void SetRanges(double xMin, double xMax, double yMin, double yMax);
    void SetChannels(const std::map<int, QColor>& colours);
    void Append(int channel, QPointF point);
    // Drops the points of every channel left of x.
    void DropBefore(double x);
    const std::deque<QPointF>* Points(int channel) const;
    // The chart's plot area moved or changed size.
    void PlotAreaChanged();

    // How often the lines were drawn (the benchmark checks each reading was).
    long PaintCount() const { return paints_; }

    QRectF boundingRect() const override { return area_; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct Trace {
        QColor colour;
        std::deque<QPointF> points;
    };
    QChart* chart_;
    QRectF area_;
    double xMin_ = 0, xMax_ = 1, yMin_ = 0, yMax_ = 1;
    std::map<int, Trace> traces_;
    QPolygonF line_;  // kept from paint to paint
    long paints_ = 0;
};
