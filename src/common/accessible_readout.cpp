/*
 * Lets an accessible name set on the readout win over its displayed text, which is read at each
 * query; other kinds of text come from QAccessibleWidget.
 */
#include "common/accessible_readout.h"

#include "common/accessible_factory.h"
#include "common/readout.h"

CAccessibleReadout::CAccessibleReadout(CReadout* readout)
    : QAccessibleWidget(readout, QAccessible::StaticText) {}

QString CAccessibleReadout::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<const CReadout*>(widget())->DisplayText();
    return QAccessibleWidget::text(t);
}

void CAccessibleReadout::Install() {
    QAccessible::installFactory(AccessibleFactory<CReadout, CAccessibleReadout>);
}
