/*
 * Translates accessibility requests into calls on a drawn selector. Name, label and position are
 * read from the widget at each request, so no copy here can go stale. Changes go through Choose
 * and Step, which a disabled control refuses. The factory has to be registered before Qt looks for
 * a selector's interface, and the CDrawnSelector constructor sees to that.
 */
#include "panels/trigger/accessible_selector.h"

#include "common/accessible_factory.h"
#include "panels/trigger/drawn_selector.h"
#include "panels/trigger/slide_switch.h"

namespace {

QString Text(const std::string& text) { return QString::fromLocal8Bit(text.c_str()); }

}  // namespace

// Any selector that is not a slide switch is reported as a dial, so a further kind of selector
// needs its own case here.
CAccessibleSelector::CAccessibleSelector(CDrawnSelector* selector)
    : QAccessibleWidget(selector, qobject_cast<CSlideSwitch*>(selector) ? QAccessible::Slider
                                                                        : QAccessible::Dial) {}

void CAccessibleSelector::Install() {
    QAccessible::installFactory(AccessibleFactory<CDrawnSelector, CAccessibleSelector>);
}

// The static cast holds because the constructor accepts only a CDrawnSelector.
CDrawnSelector* CAccessibleSelector::Selector() const {
    return static_cast<CDrawnSelector*>(widget());
}

// Qt finds the value interface only through this call; inheriting from it is not enough.
void* CAccessibleSelector::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString CAccessibleSelector::text(QAccessible::Text t) const {
    const CDrawnSelector* selector = Selector();
    // A name set on the widget wins; the caption stands in only when that name is empty.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return Text(selector->Title());
    // The description too: readers that speak only a number for a value say
    // the label this way.
    if (t == QAccessible::Value ||
        (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())) {
        const int i = selector->GetSelection();
        // The range check covers a selector without labels, where position 0 is not below a count
        // of 0 and the text is empty.
        return i >= 0 && i < selector->Count() ? Text(selector->Items()[static_cast<size_t>(i)])
                                               : QString();
    }
    return QAccessibleWidget::text(t);
}

QVariant CAccessibleSelector::currentValue() const { return Selector()->GetSelection(); }

void CAccessibleSelector::setCurrentValue(const QVariant& value) {
    bool number = false;
    const int i = value.toInt(&number);
    // A value that does not convert to a number is ignored, and Choose refuses a position the
    // control does not have.
    if (number) Selector()->Choose(i);
}

QVariant CAccessibleSelector::maximumValue() const { return Selector()->Count() - 1; }

QVariant CAccessibleSelector::minimumValue() const { return 0; }

QVariant CAccessibleSelector::minimumStepSize() const { return 1; }

QStringList CAccessibleSelector::actionNames() const {
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void CAccessibleSelector::doAction(const QString& actionName) {
    if (actionName == increaseAction())
        Selector()->Step(1);
    else if (actionName == decreaseAction())
        Selector()->Step(-1);
    else
        QAccessibleWidget::doAction(actionName);
}

// These names repeat the keys handled in CDrawnSelector::keyPressEvent, so the two must change
// together.
QStringList CAccessibleSelector::keyBindingsForAction(const QString& actionName) const {
    if (actionName == increaseAction()) return {QStringLiteral("Right"), QStringLiteral("Down")};
    if (actionName == decreaseAction()) return {QStringLiteral("Left"), QStringLiteral("Up")};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
