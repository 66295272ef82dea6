#include "panels/trigger/coloured_group_box.h"

#include <QStyleOptionGroupBox>
#include <QStylePainter>

CColouredGroupBox::CColouredGroupBox(const QString& title, const QColor& captionColour,
                                     QWidget* parent)
    : QGroupBox(title, parent), captionColour_(captionColour) {}

void CColouredGroupBox::paintEvent(QPaintEvent*) {
    // As QGroupBox paints itself, with the caption colour in the option only:
    // the widget's palette would reach the framed controls too. Styles take
    // the caption from the text colour or, like Fusion, from the window text.
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    if (isEnabled()) {
        option.textColor = captionColour_;
        option.palette.setColor(QPalette::WindowText, captionColour_);
    }
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
