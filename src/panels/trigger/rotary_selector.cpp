#include "panels/trigger/rotary_selector.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/panel_color.h"
#include "panels/trigger/selector_hooks.h"

namespace {

// Angles as stored (radians, counter-clockwise from the positive x axis with y
// up). The 90-degree value is exactly the constant label placement compares.
constexpr double kHalfPi = 1.5707963;
constexpr double kThreeHalfPi = 4.7123889;
constexpr double kPi = 3.1415927;
constexpr double kPointerTolerance = 0.3;  // a drag nearer than this to the pointer stays put
constexpr double kNearTwoPi = 5.9831854;   // 2 pi - 0.3: the drag crosses 0 here

const std::vector<double>& AngleTable(int n) {
    static const std::vector<std::vector<double>> tables = {
        {3.926991, 1.5707963, 5.4977874},
        {3.926991, 2.3561946, 0.7853982, 5.4977874},
        {3.926991, 2.82743338, 1.5707963, 0.31415922, 5.4977874},
        {3.926991, 3.1415927, 2.3561946, 0.7853982, 0, 5.4977874},
        {3.926991, 3.1415927, 2.3561946, 1.5707963, 0.7853982, 0, 5.4977874},
        {4.3196901, 3.5342919, 2.7488937, 1.9634955, 1.1780973, 0.3926991, 5.8904865, 5.1050883},
    };
    static const std::vector<double> none;
    return n >= 3 && n <= 8 ? tables[n - 3] : none;
}

// A rectangle from its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// Qt's ellipse of a w x h rectangle spans w + 1 pixels; these span exactly
// the box, as the window system's ellipse of a rectangle does.
QRect EllipseBox(const QRect& r) { return r.adjusted(0, 0, -1, -1); }

// A 4-connected flood fill of the surface of one colour that holds seed,
// as the window system's surface fill does: pixels of exactly that colour.
void FillSurface(QImage& image, QPoint seed, QRgb surface, QRgb fill) {
    surface |= 0xFF000000;
    fill |= 0xFF000000;
    if (!image.rect().contains(seed) || surface == fill || image.pixel(seed) != surface) return;
    std::vector<QPoint> pending{seed};
    while (!pending.empty()) {
        const QPoint p = pending.back();
        pending.pop_back();
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(p.y()));
        if (row[p.x()] != surface) continue;
        int left = p.x(), right = p.x();
        while (left > 0 && row[left - 1] == surface) --left;
        while (right + 1 < image.width() && row[right + 1] == surface) ++right;
        for (int x = left; x <= right; ++x) row[x] = fill;
        for (int y : {p.y() - 1, p.y() + 1}) {
            if (y < 0 || y >= image.height()) continue;
            const auto* next = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = left; x <= right; ++x)
                if (next[x] == surface && (x == left || next[x - 1] != surface))
                    pending.emplace_back(x, y);
        }
    }
}

}  // namespace

CRotarySelector::CRotarySelector(const std::string& items, const std::string& title,
                                 QWidget* parent, const QRect& rect, double marginDivisor,
                                 QRgb titleColour, int message)
    : CDrawnSelector(parent, items, title, message, rect),
      angles_(AngleTable(Count())),
      marginDivisor_(marginDivisor),
      titleColour_(titleColour) {}

CRotarySelector::Geometry CRotarySelector::Layout() const {
    const int left = Left(), top = Top(), right = Right(), bottom = Bottom();
    const double w = right - left, h = bottom - top;
    const int il = static_cast<int>(left + w / marginDivisor_);
    const int it = static_cast<int>(top + h / marginDivisor_);
    const int ir = static_cast<int>(right - w / marginDivisor_);
    const int ib = static_cast<int>(bottom - h / marginDivisor_);
    const int iw = ir - il, ih = ib - it;
    const int side = std::min(iw, ih);
    Geometry g;
    if (iw > ih) {
        const int sl = il + (iw - ih) / 2;
        g.square = Edges(sl, it, sl + side, ib);
    } else {
        const int st = it + (ih - iw) / 2;
        g.square = Edges(il, st, ir, st + side);
    }
    g.cx = g.square.left() + g.square.width() / 2;
    g.cy = g.square.top() + g.square.height() / 2;
    const int inset = static_cast<int>(0.05 * side);
    g.disc = g.square.adjusted(inset, inset, -inset, -inset);
    g.rOut = side * 0.5 + 2;
    g.rIn = std::min(g.disc.width(), g.disc.height()) * 0.5;
    return g;
}

QPoint CRotarySelector::PointAt(const Geometry& g, double angle, double radius) const {
    return QPoint(g.cx + static_cast<int>(radius * std::cos(angle)),
                  g.cy - static_cast<int>(radius * std::sin(angle)));
}

double CRotarySelector::SelectedAngle() const {
    return angles_.empty() ? 0 : angles_[static_cast<std::size_t>(selected_)];
}

QPoint CRotarySelector::TickPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(angles_.size())) return QPoint();
    const Geometry g = Layout();
    return PointAt(g, angles_[static_cast<std::size_t>(i)], 1.03 * g.rOut);
}

QRect CRotarySelector::LabelRect(int i) const {
    if (i < 0 || i >= static_cast<int>(angles_.size())) return QRect();
    const Geometry g = Layout();
    const double a = angles_[static_cast<std::size_t>(i)];
    const QPoint outer = PointAt(g, a, 1.2 * g.rOut);
    const QFontMetrics metrics(font());
    const int textWidth =
        metrics.horizontalAdvance(ToQString(Items()[static_cast<std::size_t>(i)]));
    int left, right;
    if (a > kHalfPi && a < kThreeHalfPi) {
        // Left of the vertical: right-aligned to the anchor, from the parent's
        // left edge at most.
        right = outer.x() - static_cast<int>(0.2 * g.rOut);
        left = std::max(right - textWidth, 0);
    } else {
        // Right of it, cut at the knob's right edge; the top position's label
        // sits closer to its tick.
        left = outer.x() + static_cast<int>((a == kHalfPi ? 0.1 : 0.2) * g.rOut);
        right = std::min(left + textWidth, Right());
    }
    const int top = outer.y() - metrics.height() / 2;
    return Edges(left, top, right, top + metrics.height());
}

QRect CRotarySelector::PointerHitBox() const {
    const Geometry g = Layout();
    const double angle = SelectedAngle();
    const QPoint inner = PointAt(g, angle, g.rIn), outer = PointAt(g, angle, g.rIn - 0.2 * g.rIn);
    const int left = std::min(inner.x(), outer.x()), top = std::min(inner.y(), outer.y());
    return Edges(left, top, static_cast<int>(left + 0.2 * g.rIn),
                 static_cast<int>(top + 0.2 * g.rIn));
}

void CRotarySelector::PaintBody(QPainter& painter, const Geometry& g) {
    const QRgb shadow = PanelColor(2), highlight = PanelColor(3);
    if (body_.isNull() || bodyRect_ != geometry() || bodyShadow_ != shadow ||
        bodyHighlight_ != highlight) {
        bodyRect_ = geometry();
        bodyShadow_ = shadow;
        bodyHighlight_ = highlight;
        body_ = QImage(bodyRect_.size(), QImage::Format_RGB32);
        QPainter p(&body_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-bodyRect_.topLeft());
        const int left = Left(), top = Top(), right = Right(), bottom = Bottom();
        p.setPen(Qt::black);
        p.setBrush(ToQColor(kFace));
        p.drawRect(EllipseBox(bodyRect_));
        // Sunken frame one pixel in: the 2-pixel lines cover the pixel before
        // each line coordinate and the one at it; the highlight, drawn last,
        // owns the two far corners.
        const QColor dark = ToQColor(shadow), light = ToQColor(highlight);
        p.fillRect(Edges(left, top, left + 2, bottom), dark);
        p.fillRect(Edges(left, top, right, top + 2), dark);
        p.fillRect(Edges(right - 2, top, right, bottom), light);
        p.fillRect(Edges(left, bottom - 2, right, bottom), light);
        if (g.square.width() > 0) {
            p.setPen(QPen(light, 2));
            p.setBrush(ToQColor(kBezelLight));
            p.drawEllipse(EllipseBox(g.square));
            const QColor disc = ToQColor(kDisc);
            p.setPen(QPen(disc, 1));
            p.setBrush(disc);
            p.drawEllipse(EllipseBox(g.disc));
            // The two marks that split the bezel ring.
            const double rMid = (g.rOut + g.rIn) * 0.5, diagonal = 0.7853982;
            const double sinD = std::sin(diagonal), cosD = std::cos(diagonal);
            const QPoint upper[] = {QPoint(g.cx + static_cast<int>(g.rIn * sinD),
                                           g.cy - static_cast<int>(g.rIn * cosD)),
                                    PointAt(g, 0.848230029, rMid),
                                    QPoint(g.cx + static_cast<int>(g.rOut * sinD),
                                           g.cy - static_cast<int>(g.rOut * cosD))};
            const QPoint lower[] = {QPoint(g.cx - static_cast<int>(g.rIn * sinD),
                                           g.cy + static_cast<int>(g.rIn * cosD)),
                                    QPoint(g.cx - static_cast<int>(rMid * std::cos(0.722566321)),
                                           g.cy + static_cast<int>(rMid * std::sin(0.722566321))),
                                    QPoint(g.cx - static_cast<int>(g.rOut * sinD),
                                           g.cy + static_cast<int>(g.rOut * cosD))};
            p.drawPolyline(upper, 3);
            p.drawPolyline(lower, 3);
        }
        p.end();
        // Qt has no flood fill: the raster is filled here, pixel by pixel, so
        // the lower-right half of the ring turns dark exactly where a surface
        // fill from below the disc reaches, bounded by the marks and the ring
        // (and taking in the bezel's outline when it is drawn in the same
        // white).
        FillSurface(body_, QPoint(g.cx, static_cast<int>(g.cy + g.rIn + 1)) - bodyRect_.topLeft(),
                    ToQColor(kBezelLight).rgb(), ToQColor(kBezelDark).rgb());
    }
    painter.drawImage(bodyRect_.topLeft(), body_);
}

void CRotarySelector::PaintPointer(QPainter& painter, const Geometry& g) const {
    const double angle = SelectedAngle();
    painter.setPen(QPen(ToQColor(pointerColour_), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(PointAt(g, angle, g.rIn), PointAt(g, angle, g.rIn - 0.2 * g.rIn));
}

void CRotarySelector::Paint(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font());
    const Geometry g = Layout();
    PaintBody(painter, g);
    PaintPointer(painter, g);
    const QColor face = ToQColor(kFace);
    if (!angles_.empty()) {
        const QFontMetrics metrics(font());
        for (int i = 0; i < Count(); ++i) {
            const double a = angles_[static_cast<std::size_t>(i)];
            const QPoint tick = PointAt(g, a, 1.03 * g.rOut), outer = PointAt(g, a, 1.2 * g.rOut);
            const QRect label = LabelRect(i);
            const int anchor =
                a > kHalfPi && a < kThreeHalfPi ? label.left() + label.width() : label.left();
            painter.setPen(QPen(Qt::white, 1));
            painter.drawLine(tick, outer);
            painter.drawLine(QPoint(anchor, outer.y()), outer);
            // The highlight follows choices, not the pointer of a drag in
            // progress; outside a drag it is the selected position.
            DrawText(painter, label.topLeft(), ToQString(Items()[static_cast<std::size_t>(i)]),
                     Qt::black, i == highlighted_ ? ToQColor(kHighlight) : face, label);
        }
        const QString title = ToQString(Title());
        const int titleWidth = metrics.horizontalAdvance(title);
        const int left = std::max(Left() + (Right() - Left() - titleWidth) / 2, Left());
        const int right = std::min(left + titleWidth, Right());
        const int top = Top() + 3;
        DrawText(painter, QPoint(left, top), title, ToQColor(titleColour_), face,
                 Edges(left, top, right, top + metrics.height()));
    }
    painter.restore();
}

void CRotarySelector::SetSelection(int i) {
    if (i < 0 || i >= static_cast<int>(angles_.size())) return;
    selected_ = highlighted_ = i;
    repaint();
    SelectionChanged();
}

void CRotarySelector::PresetSelection(int i) {
    if (i < 0 || i >= static_cast<int>(angles_.size())) return;
    selected_ = highlighted_ = i;
    SelectionChanged();
}

bool CRotarySelector::Choose(int i) {
    if (!IsEnabled() || dragging_ || i < 0 || i >= static_cast<int>(angles_.size())) return false;
    SetSelection(i);
    PostChosen();
    return true;
}

void CRotarySelector::MouseDown(int x, int y) {
    if (!IsEnabled() || angles_.empty()) return;
    pressedInside_ = Inside(x, y);
    if (!PointerHitBox().contains(x, y)) return;
    // The pointer flashes white while the knob holds the interface thread a
    // moment; the press keeps the mouse for this widget until the release.
    const uint32_t grabbed = SelectorNow();
    pointerColour_ = kGrabbed;
    repaint();
    SelectorWaitUntil(grabbed, kGrabPauseMs);
    pointerColour_ = kPointer;
    repaint();
    dragging_ = true;
}

void CRotarySelector::MouseMove(int x, int y) {
    if (!IsEnabled() || !dragging_ || !Inside(x, y)) return;
    const Geometry g = Layout();
    const int dx = x - g.cx, dy = y - g.cy;
    double phi;
    if (dy == 0)
        phi = x < g.cx ? kPi : 0;
    else if (dx == 0)
        phi = y >= g.cy ? kThreeHalfPi : kHalfPi;
    else
        phi = std::atan(static_cast<double>(dx) / dy) + (dy < 0 ? kHalfPi : 4.71238905);
    const double theta = SelectedAngle();
    if (std::fabs(theta - phi) < kPointerTolerance) return;
    int step;
    if (theta <= kPointerTolerance && phi >= kNearTwoPi)
        step = 1;
    else if (theta >= kNearTwoPi && phi <= kPointerTolerance)
        step = -1;
    else
        step = phi >= theta ? -1 : 1;
    const int n = Count();
    selected_ = (selected_ + step + n) % n;
    repaint();
    SelectionChanged();
    MoveCursorTo(ToGlobal(TickPoint(selected_)));
}

void CRotarySelector::MouseUp(int x, int y) {
    if (!IsEnabled() || !pressedInside_ || angles_.empty()) return;
    dragging_ = false;
    int chosen = -1;
    for (int i = 0; i < Count() && chosen < 0; ++i)
        if (LabelRect(i).contains(x, y)) chosen = i;
    if (chosen < 0) {
        double nearest = 1000000;
        for (int i = 0; i < Count(); ++i) {
            const QPoint tick = TickPoint(i);
            const double distance = std::hypot(tick.x() - x, tick.y() - y);
            if (distance < nearest) {
                nearest = distance;
                chosen = i;
            }
        }
    }
    if (chosen >= 0) selected_ = highlighted_ = chosen;
    repaint();
    SelectionChanged();
    PostChosen();
}

void CRotarySelector::KeyStep(int step) {
    // Turns like a drag: clockwise is +1, and it wraps around.
    if (dragging_ || angles_.empty()) return;
    const int n = Count();
    Choose((selected_ + step + n) % n);
}
