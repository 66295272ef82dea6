/*
 * Does the work of a drawn selector that does not depend on its shape: splitting the labels,
 * passing on Qt's events, drawing text and reporting changes. Mouse events arrive in the widget's
 * own pixels and are shifted to the parent's before the derived class gets them; the painter is
 * shifted to match, so Paint uses the same coordinates. The derived class calls SelectionChanged
 * when the position moves and PostChosen when a choice is made.
 */
#include "panels/trigger/drawn_selector.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "panels/trigger/accessible_selector.h"

namespace {

constexpr std::size_t kItemsBuffer = 256;  // the items text is read through this many bytes
constexpr int kFocusInset = 3;

// "Lo#Hi#x" gives "Lo" and "Hi". Two '#' in a row give an empty label, which still counts as a
// position.
std::vector<std::string> SplitItems(const std::string& text) {
    // One byte of the buffer is left for a closing zero, so 255 are kept; a label whose '#' lies
    // beyond them is dropped whole.
    const std::string kept = text.substr(0, kItemsBuffer - 1);
    std::vector<std::string> items;
    std::size_t start = 0;
    for (std::size_t end = kept.find('#'); end != std::string::npos; end = kept.find('#', start)) {
        items.push_back(kept.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace

CDrawnSelector::CDrawnSelector(QWidget* parent, const std::string& items, const std::string& title,
                               int message, const QRect& rect)
    : QWidget(parent), items_(SplitItems(items)), title_(title), message_(message) {
    setGeometry(rect);
    // Tab reaches it; a click does not take the focus from an edit field, so
    // the dialog's press handling still finds the field focused.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(ToQString(title));
    CAccessibleSelector::Install();
}

QString CDrawnSelector::ToQString(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

void CDrawnSelector::SetEnabled(bool flag) {
    setEnabled(flag);
    repaint();
}

// Checks the enabled state itself, because accessibility actions come here directly, without Qt's
// filtering of key events.
void CDrawnSelector::Step(int step) {
    if (IsEnabled()) KeyStep(step);
}

// With this widget as the context object, Qt drops the queued call if the widget is destroyed
// before delivery.
void CDrawnSelector::PostChosen() {
    QMetaObject::invokeMethod(
        this, [this] { emit Chosen(message_); }, Qt::QueuedConnection);
}

// The value event carries only the position's number. The second event makes readers fetch the
// description again, where CAccessibleSelector gives the label.
void CDrawnSelector::SelectionChanged() {
    QAccessibleValueChangeEvent changed(this, GetSelection());
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);  // the position's label
    QAccessible::updateAccessibility(&described);
}

QPoint CDrawnSelector::ToGlobal(const QPoint& parentPoint) const {
    // The reverse of the shift in ToParent: with the widget at (40, 20), parent point (50, 60) is
    // local point (10, 40).
    return mapToGlobal(parentPoint - geometry().topLeft());
}

QPoint CDrawnSelector::ToParent(const QPointF& local) const {
    return local.toPoint() + geometry().topLeft();
}

void CDrawnSelector::DrawText(QPainter& painter, const QPoint& at, const QString& text,
                              const QColor& colour, const QColor& background,
                              const QRect& clip) const {
    const QFontMetrics metrics(font());
    const QRect extent(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
    painter.save();
    painter.setFont(font());
    // Intersecting keeps any clip the caller has already set on the painter.
    painter.setClipRect(clip, Qt::IntersectClip);
    painter.fillRect(extent, background);
    if (isEnabled()) {
        painter.setPen(colour);
        // drawText takes the baseline, not the top edge, so the ascent is added: a top of 10 and
        // an ascent of 12 put the baseline at 22.
        painter.drawText(at.x(), at.y() + metrics.ascent(), text);
    } else {
        style()->drawItemText(&painter, extent, Qt::AlignLeft | Qt::AlignTop, palette(), false,
                              text, QPalette::WindowText);
    }
    painter.restore();
}

void CDrawnSelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // With the widget at (40, 20), the parent's point (40, 20) now falls on the widget's pixel (0,
    // 0).
    painter.translate(-geometry().topLeft());
    Paint(painter);
    if (hasFocus()) {
        // Not part of the drawn face: shows where the arrow keys go.
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = geometry().adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CDrawnSelector::mousePressEvent(QMouseEvent* event) {
    // QWidget's own handler ignores the press, so other buttons go on to the parent.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = ToParent(event->position());
    MouseDown(at.x(), at.y());
    emit Pressed();
}

// Passes on no button state, so the derived class has to remember for itself whether a drag is in
// progress.
void CDrawnSelector::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = ToParent(event->position());
    MouseMove(at.x(), at.y());
}

void CDrawnSelector::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            return KeyStep(1);
        case Qt::Key_Left:
        case Qt::Key_Up:
            return KeyStep(-1);
        default:
            // Keys that are not arrows are left to QWidget, which lets the parent have those it
            // does not use.
            return QWidget::keyPressEvent(event);
    }
}

void CDrawnSelector::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint at = ToParent(event->position());
    MouseUp(at.x(), at.y());
}
