/*
 * Keeps a queue of points and a colour for each channel and paints them over the chart's plot
 * area. SetChannels decides which channels exist, Append adds to them and DropBefore trims their
 * old end; paint then maps the values to pixels with the ranges from SetRanges. The plot area is a
 * copy, so PlotAreaChanged has to be called whenever the chart's layout moves it.
 */
#include "data/strip_traces.h"

#include <QChart>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

CStripTraces::CStripTraces(QChart* chart) : chart_(chart) {
    setZValue(10);  // over the grid and the (empty) series
    area_ = chart_->plotArea();
}

void CStripTraces::PlotAreaChanged() {
    // Must come before area_ changes: boundingRect() returns area_, and the scene needs the old
    // rectangle to keep its index right.
    prepareGeometryChange();
    area_ = chart_->plotArea();
}

void CStripTraces::SetRanges(double xMin, double xMax, double yMin, double yMax) {
    xMin_ = xMin;
    // An empty or reversed range becomes one unit wide, which keeps the divisions in paint from
    // dividing by zero: 5 to 5 is shown as 5 to 6.
    xMax_ = xMax > xMin ? xMax : xMin + 1;
    yMin_ = yMin;
    yMax_ = yMax > yMin ? yMax : yMin + 1;
    update();
}

void CStripTraces::SetChannels(const std::map<int, QColor>& colours) {
    // Every channel starts empty again, including those that were there before.
    traces_.clear();
    for (const auto& [channel, colour] : colours) traces_[channel].colour = colour;
    update();
}

void CStripTraces::Append(int channel, QPointF point) {
    auto found = traces_.find(channel);
    // Points for a channel not named in SetChannels are ignored.
    if (found == traces_.end()) return;
    found->second.points.push_back(point);
    update();
}

void CStripTraces::DropBefore(double x) {
    // Stops at the first point not left of x, so it relies on each channel's points being appended
    // with rising x.
    for (auto& [channel, trace] : traces_)
        while (!trace.points.empty() && trace.points.front().x() < x) trace.points.pop_front();
}

const std::deque<QPointF>* CStripTraces::Points(int channel) const {
    // The pointer leads into the map and is good only until the next SetChannels.
    auto found = traces_.find(channel);
    return found == traces_.end() ? nullptr : &found->second.points;
}

void CStripTraces::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (area_.isEmpty()) return;
    ++paints_;
    painter->save();
    painter->setClipRect(area_);
    painter->setRenderHint(QPainter::Antialiasing, false);
    const double sx = area_.width() / (xMax_ - xMin_);
    const double sy = area_.height() / (yMax_ - yMin_);
    for (const auto& [channel, trace] : traces_) {
        line_.resize(0);
        // Of the points that fall into one pixel column only the lowest and
        // the highest are drawn, in their order: the same picture from at
        // most two vertices a column, however many readings ten minutes hold.
        long column = 0;
        bool open = false;
        QPointF first, second;  // the column's extremes, in order
        auto flush = [&] {
            if (!open) return;
            line_.append(first);
            // A column holding one point, or only equal ones, gives a single vertex.
            if (second != first) line_.append(second);
        };
        for (const QPointF& p : trace.points) {
            const QPointF at(area_.left() + (p.x() - xMin_) * sx,
                             area_.bottom() - (p.y() - yMin_) * sy);
            const long x = static_cast<long>(std::floor(at.x()));
            if (!open || x != column) {
                flush();
                column = x;
                open = true;
                first = second = at;
                continue;
            }
            // Screen y grows downwards: first holds the earlier extreme.
            const double low = std::max(first.y(), second.y());
            const double high = std::min(first.y(), second.y());
            if (at.y() > low || at.y() < high) {
                // The new point replaces the extreme it exceeds, and the other one is kept as the
                // earlier. With y 10 then 20, a 25 leaves 10, 25; a following 5 then leaves 25, 5.
                const bool replacesLow = at.y() > low;
                const QPointF kept = replacesLow ? (first.y() < second.y() ? first : second)
                                                 : (first.y() > second.y() ? first : second);
                first = kept;
                second = at;
            }
        }
        flush();
        if (line_.isEmpty()) continue;
        QPen pen(trace.colour, 1);
        // A cosmetic pen stays one pixel wide under any scaling of the view.
        pen.setCosmetic(true);
        painter->setPen(pen);
        // One vertex makes no segment, so a lone reading is drawn as a dot.
        if (line_.size() == 1)
            painter->drawPoint(line_.front());
        else
            painter->drawPolyline(line_);
    }
    painter->restore();
}
