#include "common/readout.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include "common/accessible_readout.h"
#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "common/subclass_control.h"

namespace {

constexpr int kFrameInset = 2;  // the bevel runs this far inside the border
constexpr int kTextInset = 2;   // the text-only path clears this much inside the area

}  // namespace

QPoint CentredTextOrigin(const QRect& area, int cx, int cy) {
    const int x = area.width() > cx ? area.left() + (area.width() - cx) / 2 : 0;
    const int y = area.height() > cy ? area.top() + (area.height() - cy) / 2 : 0;
    return QPoint(x, y);
}

CReadout::CReadout(QRgb background, QRgb textColour, QRgb firstEdge, QRgb secondEdge, int framed,
                   QWidget* parent)
    : QWidget(parent),
      background(background),
      textColour(textColour),
      firstEdge(firstEdge),
      secondEdge(secondEdge),
      framed(framed) {
    CAccessibleReadout::Install();
}

void CReadout::Subclass(QWidget* control) { TakeControlPlace(this, control); }

bool CReadout::Subclass(int id, QWidget* dialog) { return TakeControlPlace(this, id, dialog); }

QFont CReadout::FontInUse() const { return fontOwner_ ? fontOwner_->font() : SystemFont(); }

void CReadout::SwapEdges() { std::swap(firstEdge, secondEdge); }

QString CReadout::DisplayText() const { return QString::fromLocal8Bit(text_.c_str()); }

void CReadout::SetText(const std::string& value) {
    if (value != text_) {
        text_ = value;
        // A screen reader reads the box by its name: the text shown.
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    if (!isVisible()) return;  // the next full paint shows it
    // Only the inside is drawn; keeping the backing store's pixels elsewhere
    // leaves the frame as the last full paint drew it.
    textOnlyPaint_ = true;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    repaint(rect().adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    textOnlyPaint_ = false;
}

void CReadout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (textOnlyPaint_)
        PaintText(painter);
    else
        PaintFull(painter);
}

void CReadout::DrawCentred(QPainter& painter, const QRect& area) const {
    if (text_.empty()) return;
    const QString shown = DisplayText();
    const QFontMetrics metrics(painter.font());
    const QPoint origin =
        CentredTextOrigin(area, metrics.horizontalAdvance(shown), metrics.height());
    painter.save();
    painter.setClipRect(area);
    painter.setPen(ToQColor(textColour));
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.drawText(origin.x(), origin.y() + metrics.ascent(), shown);
    painter.restore();
}

void CReadout::PaintFull(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(FontInUse());
    // Client rectangle with exclusive right and bottom, as the layout gives it.
    const int left = kFrameInset, top = kFrameInset;
    const int right = width() - kFrameInset, bottom = height() - kFrameInset;
    if (framed) {
        // The width-2 edges cover the pixel before each line coordinate and
        // the pixel at it: first edge on the left and top, second edge on the
        // right and bottom, drawn last so it owns the two far corners.
        const QColor first = ToQColor(firstEdge), second = ToQColor(secondEdge);
        painter.fillRect(QRect(left - 1, top - 1, 2, bottom - top + 1), first);
        painter.fillRect(QRect(left - 1, top - 1, right - left + 1, 2), first);
        painter.fillRect(QRect(right - 1, top - 1, 2, bottom - top + 2), second);
        painter.fillRect(QRect(left - 1, bottom - 1, right - left + 2, 2), second);
        // The inside, one pixel in from the frame.
        painter.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom - 2)),
                         ToQColor(background));
    }
    DrawCentred(painter, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
    painter.restore();
}

void CReadout::PaintText(QPainter& painter) const {
    painter.save();
    painter.setFont(FontInUse());
    const QRect area = rect().adjusted(kFrameInset, kFrameInset, -kFrameInset, -kFrameInset);
    painter.fillRect(area.adjusted(kTextInset, kTextInset, -kTextInset, -kTextInset),
                     ToQColor(background));
    DrawCentred(painter, area);
    painter.restore();
}
