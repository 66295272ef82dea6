#include "common/accessible_readout.h"

#include "common/readout.h"

namespace {

QAccessibleInterface* ReadoutFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("CReadout")) return nullptr;
    auto* readout = qobject_cast<CReadout*>(object);
    return readout ? new CAccessibleReadout(readout) : nullptr;
}

}  // namespace

CAccessibleReadout::CAccessibleReadout(CReadout* readout)
    : QAccessibleWidget(readout, QAccessible::StaticText) {}

QString CAccessibleReadout::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<const CReadout*>(widget())->DisplayText();
    return QAccessibleWidget::text(t);
}

void CAccessibleReadout::Install() { QAccessible::installFactory(ReadoutFactory); }
