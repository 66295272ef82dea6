#include "panels/trigger/step_arrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace {
// The bar rests in the middle of a tiny range, so both arrows always work.
constexpr int kRest = 1;
}  // namespace

CStepArrows::CStepArrows(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setRange(kRest - 1, kRest + 1);
    setValue(kRest);
    // The keyboard steps through the field beside it.
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QAbstractSlider::actionTriggered, this, &CStepArrows::OnAction);
    connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (value != kRest) setValue(kRest);
    });
}

void CStepArrows::OnAction(int action) {
    // Up is towards the smaller value of a vertical bar.
    if (action == SliderSingleStepSub) {
        scrolling_ = true;
        emit Scrolled(kLineUp);
    } else if (action == SliderSingleStepAdd) {
        scrolling_ = true;
        emit Scrolled(kLineDown);
    }
}

void CStepArrows::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_ScrollBarSubLine | QStyle::SC_ScrollBarAddLine;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

void CStepArrows::mousePressEvent(QMouseEvent* event) {
    // Only the arrows, with the left button: a press elsewhere does nothing.
    if (event->button() != Qt::LeftButton) return;
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QStyle::SubControl hit = style()->hitTestComplexControl(
        QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
    if (hit != QStyle::SC_ScrollBarSubLine && hit != QStyle::SC_ScrollBarAddLine) return;
    QScrollBar::mousePressEvent(event);
}

void CStepArrows::mouseReleaseEvent(QMouseEvent* event) {
    QScrollBar::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !scrolling_) return;
    scrolling_ = false;
    emit Scrolled(kEndScroll);
}

void CStepArrows::wheelEvent(QWheelEvent* event) { event->ignore(); }
