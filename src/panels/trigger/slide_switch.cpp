/*
 * Lays out, paints and drives a switch whose position is a single index, selected_. Painting and
 * hit testing read the same cached Layout(), so the lever is grabbed where it is drawn. A press on
 * the lever arms a drag, moves then step the index one tick at a time, and the release keeps the
 * dragged tick or picks the nearest one. The owner's calls and the keyboard go through SetPosition
 * and Choose instead. Each path repaints before it calls SelectionChanged().
 */
#include "panels/trigger/slide_switch.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <cstdlib>

#include "common/panel_color.h"
#include "panels/trigger/selector_hooks.h"
#include "platform/tick_count.h"

namespace {

// Takes exclusive right and bottom edges, while QRect's two-point constructor takes inclusive
// corners, hence the -1: Edges(24, 30, 30, 130) is 6 wide and 100 high.
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

CSlideSwitch::CSlideSwitch(QWidget* parent, const std::string& items, const std::string& title,
                           int message, const QRect& rect, QRgb background, QRgb highlight,
                           QRgb shadow, QRgb titleColour)
    : CDrawnSelector(parent, items, title, message, rect),
      background_(background),
      highlight_(highlight),
      shadow_(shadow),
      titleColour_(titleColour) {}

const CSlideSwitch::Scale& CSlideSwitch::Layout() const {
    if (laidOut_) return scale_;
    // The ticks are appended below, so code that clears this flag to force a new layout must also
    // empty scale_.ticks.
    laidOut_ = true;
    const int left = Left(), top = Top(), width = Right() - Left();
    Scale& s = scale_;
    // With left 0 and width 120 the lever spans 8 to 48 and is 20 high, the track starts at x 24
    // and the tick column lies at 51.
    s.leverLeft = left + width / 6 - width / 10;
    s.leverRight = s.leverLeft + width / 3;
    s.leverHeight = (s.leverRight - s.leverLeft) / 2;
    const int trackLeft = s.leverLeft + (s.leverRight - s.leverLeft) / 2 - 4;
    const int titleHeight = QFontMetrics(font()).height();
    // Both ends are inset by half a lever, so the lever centred on the first or last tick stays
    // clear of the title and the bottom border.
    s.track = Edges(trackLeft, top + 5 + titleHeight + s.leverHeight / 2, trackLeft + 6,
                    Bottom() - s.leverHeight / 2 - 4);
    s.tickColumn = s.leverRight + 3;
    const int n = Count(), trackTop = s.track.top(), trackBottom = s.track.bottom() + 1;
    // The last tick is set to the track's end directly because truncation could leave it short. A
    // track from 30 to 130 with four positions has step 33.33 and ticks 30, 63, 96 and 130. A
    // single position sits at the top and avoids the division by zero.
    const double step = n > 1 ? static_cast<double>(trackBottom - trackTop) / (n - 1) : 0;
    for (int i = 0; i < n; ++i)
        s.ticks.push_back(i == 0       ? trackTop
                          : i == n - 1 ? trackBottom
                                       : static_cast<int>(i * step) + trackTop);
    return s;
}

QRect CSlideSwitch::Track() const { return Layout().track; }
int CSlideSwitch::TickColumn() const { return Layout().tickColumn; }
const std::vector<int>& CSlideSwitch::TickYs() const { return Layout().ticks; }

QRect CSlideSwitch::LeverOn(int y) const {
    const Scale& s = Layout();
    const int top = y - s.leverHeight / 2;
    return Edges(s.leverLeft, top, s.leverRight, top + s.leverHeight);
}

QRect CSlideSwitch::Lever() const {
    const Scale& s = Layout();
    // Every drawn state has the lever centred on the selected tick.
    return LeverOn(s.ticks.empty() ? s.track.top() : s.ticks[static_cast<std::size_t>(selected_)]);
}

void CSlideSwitch::PaintTrack(QPainter& painter) const {
    const QRect track = Layout().track;
    painter.fillRect(track, Qt::black);
    // 2-pixel highlight lines: down the right edge, and under the slot.
    const QColor light = ToQColor(highlight_);
    const int right = track.left() + track.width(), bottom = track.top() + track.height();
    painter.fillRect(Edges(right - 1, track.top(), right + 1, bottom), light);
    painter.fillRect(Edges(track.left(), bottom + 1, right, bottom + 3), light);
}

void CSlideSwitch::PaintLever(QPainter& painter) const {
    const QRect lever = Lever();
    const int left = lever.left(), top = lever.top();
    const int right = left + lever.width(), bottom = top + lever.height();
    const QColor back = ToQColor(background_);
    // Clears the slot under the lever and a one-pixel margin around it, so this must come after
    // PaintTrack.
    painter.fillRect(Edges(left - 1, top - 1, right + 1, bottom + 1), back);
    const int mx = left + (right - left) / 2 + 4, my = top + (bottom - top) / 2;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(back);
    painter.drawPolygon(QPolygon({QPoint(left, top), QPoint(mx, top), QPoint(right, my),
                                  QPoint(mx, bottom), QPoint(left, bottom)}));
    // A drag shows the lever flat; at rest it is bevelled.
    if (dragging_) return;
    painter.setPen(QPen(ToQColor(highlight_), 2));
    painter.drawPolyline(
        QPolygon({QPoint(left + 2, top + 2), QPoint(mx - 2, top + 2), QPoint(right - 2, my)}));
    painter.drawLine(QPoint(left + 2, top + 2), QPoint(left + 2, bottom - 1));
    painter.setPen(QPen(ToQColor(shadow_), 2));
    painter.drawPolyline(QPolygon(
        {QPoint(left + 2, bottom - 1), QPoint(mx - 2, bottom - 1), QPoint(right - 2, my)}));
}

void CSlideSwitch::Paint(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font());
    const Scale& s = Layout();
    const int left = Left(), top = Top(), right = Right(), bottom = Bottom();
    const QColor back = ToQColor(background_);
    painter.fillRect(Edges(left, top, right, bottom), back);
    // The sunken border, each 1-pixel line ending before its last point.
    const QColor dark = ToQColor(shadow_), light = ToQColor(highlight_);
    painter.fillRect(Edges(left, top, right - 1, top + 1), dark);
    painter.fillRect(Edges(left, top + 1, left + 1, bottom - 1), dark);
    painter.fillRect(Edges(left, top + 1, right - 1, top + 2), dark);
    painter.fillRect(Edges(left + 1, top + 1, left + 2, bottom - 1), dark);
    painter.fillRect(Edges(left + 1, bottom - 1, right - 1, bottom), light);
    painter.fillRect(Edges(right - 1, top + 2, right, bottom), light);
    painter.fillRect(Edges(left + 1, bottom - 2, right - 2, bottom - 1), light);
    painter.fillRect(Edges(right - 2, top + 2, right - 1, bottom - 1), light);

    PaintTrack(painter);
    const int n = Count();
    if (n > 1) {
        // 3-pixel black strokes: the column and one tick per position.
        const int trackBottom = s.track.top() + s.track.height();
        // The column starts one row above the first tick and ends at trackBottom + 2, flush with
        // the 3-pixel strokes of the end ticks.
        painter.fillRect(
            Edges(s.tickColumn - 1, s.track.top() - 1, s.tickColumn + 2, trackBottom + 2),
            Qt::black);
        for (int y : s.ticks)
            painter.fillRect(Edges(s.tickColumn - 1, y - 1, s.tickColumn + 6, y + 2), Qt::black);
    }
    PaintLever(painter);

    const QFontMetrics metrics(font());
    const QRect area = Edges(left, top, right, bottom);
    const int labelX = s.tickColumn + metrics.averageCharWidth() + 5;
    for (int i = 0; i < n; ++i)
        DrawText(painter,
                 QPoint(labelX, s.ticks[static_cast<std::size_t>(i)] - metrics.height() / 2),
                 ToQString(Items()[static_cast<std::size_t>(i)]), Qt::black, back, area);
    const QString title = ToQString(Title());
    if (!title.isEmpty()) {
        // A title wider than the frame would give a negative offset; it then starts at the left
        // edge.
        const int x = std::max(left + (right - left - metrics.horizontalAdvance(title)) / 2, left);
        DrawText(painter, QPoint(x, top + 4), title, ToQColor(titleColour_), back, area);
    }
    painter.restore();
}

void CSlideSwitch::SetPosition(int i) {
    if (i < 0 || i >= Count()) return;
    selected_ = i;
    repaint();
    SelectionChanged();
}

bool CSlideSwitch::Choose(int i) {
    // A drag in progress keeps control of the lever. Choosing the position already selected still
    // succeeds and posts Chosen again.
    if (!IsEnabled() || dragging_ || i < 0 || i >= Count()) return false;
    SetPosition(i);
    PostChosen();
    return true;
}

void CSlideSwitch::MouseDown(int x, int y) {
    if (!IsEnabled()) return;
    // Remembered for MouseUp, which ignores a release whose press began outside. Only a press on
    // the lever sets pressed_, so a press elsewhere in the frame can select by clicking but cannot
    // start a drag.
    pressedInside_ = Inside(x, y);
    if (!pressedInside_ || pressed_) return;
    if (Lever().contains(x, y)) {
        pressTime_ = SelectorNow();
        pressPoint_ = QPoint(x, y);
        pressed_ = true;
    }
}

void CSlideSwitch::MouseMove(int x, int y) {
    // Without positions Limit() would call std::clamp with an upper bound below the lower one,
    // which is undefined.
    if (!IsEnabled() || !Inside(x, y) || Count() == 0) return;
    if (!dragging_ && pressed_ && TicksElapsed(pressTime_, SelectorNow()) > kDragStartMs &&
        (std::abs(x - pressPoint_.x()) > kDragStartPixels ||
         std::abs(y - pressPoint_.y()) > kDragStartPixels))
        dragging_ = true;  // the press already keeps the mouse for this widget
    if (!dragging_) return;
    const Scale& s = Layout();
    if (std::abs(cursorHeight_ - y) > kStepPixels) {
        // One step towards the movement (the lever's top against where the
        // mouse would put it), never past the last tick.
        const int last = Count() - 1;
        const int wanted = std::clamp(y, s.track.top(), s.track.top() + s.track.height());
        const int current = s.ticks[static_cast<std::size_t>(selected_)];
        // On the last tick, wanted is clamped to that same tick, the tops compare equal and the -1
        // branch would pull the lever back up, so this case is skipped. At the first tick the same
        // -1 is undone by Limit().
        if (!(selected_ == last && y >= s.ticks[static_cast<std::size_t>(last)]))
            selected_ += LeverOn(current).top() < LeverOn(wanted).top() ? 1 : -1;
        snapDone_ = true;
        selected_ = Limit(selected_);
        // Stored before the cursor is moved, so the move event that the jump causes finds a
        // difference of 0 and takes no further step. From tick 30 with the cursor at 30, a move to
        // y 37 selects tick 63 and puts the cursor there.
        cursorHeight_ = s.ticks[static_cast<std::size_t>(selected_)];
        repaint();
        SelectionChanged();
        const QPoint cursor = ToGlobal(QPoint(x, cursorHeight_));
        MoveCursorTo(cursor);
    } else {
        repaint();  // the lever stays on its tick, drawn flat
    }
}

void CSlideSwitch::MouseUp(int x, int y) {
    if (!IsEnabled() || !pressedInside_) return;
    // Posted first; the owner reads the position after this handler ends.
    PostChosen();
    pressed_ = false;
    // A drag may end outside the frame and still count; a plain click released outside leaves the
    // selection as it was.
    if (dragging_)
        dragging_ = false;
    else if (!Inside(x, y))
        return;
    // The drag has already stepped to its tick, and choosing by the release height could change
    // that.
    if (snapDone_) {
        snapDone_ = false;
    } else {
        const std::vector<int>& ticks = Layout().ticks;
        int nearest = 32000;
        for (std::size_t i = 0; i < ticks.size(); ++i) {
            // The strict comparison gives a tie to the upper tick: with ticks at 96 and 130, a
            // release at 113 selects 96. Without ticks selected_ is unchanged.
            if (std::abs(ticks[i] - y) < nearest) {
                nearest = std::abs(ticks[i] - y);
                selected_ = static_cast<int>(i);
            }
        }
    }
    repaint();
    SelectionChanged();
}

void CSlideSwitch::KeyStep(int step) {
    // Down is +1; the ends stop the lever, as in a drag.
    if (dragging_ || Count() == 0) return;
    const int next = Limit(selected_ + step);
    // Choose posts Chosen even for an unchanged position, so the comparison keeps a key press at
    // either end from signalling. Choose also turns the step down while the switch is disabled.
    if (next != selected_) Choose(next);
}
