// What a screen reader finds for a readout: a static text whose name is the
// text the box shows, so value boxes, captions and counts read as they look.
#pragma once

#include <QAccessibleWidget>

class CReadout;

class CAccessibleReadout : public QAccessibleWidget {
public:
    explicit CAccessibleReadout(CReadout* readout);

    QString text(QAccessible::Text t) const override;

    // Registers the interface for every readout; safe to call again.
    static void Install();
};
