// What a screen reader finds for a drawn selector: a dial (the knob) or a
// slider (the switch) named by its caption, whose value is the position's
// number from 0 and whose value text (and description) is the position's
// label. Setting the value, or the increase and decrease actions, works the
// control as the operator does, so the same command goes to the instrument.
#pragma once

#include <QAccessibleWidget>

class CDrawnSelector;

class CAccessibleSelector : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CAccessibleSelector(CDrawnSelector* selector);

    // Registers the interface for every drawn selector; safe to call again.
    static void Install();

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleValueInterface: position numbers, 0 to the last position.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // Increase and decrease are the arrow keys' steps (+1, -1).
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    CDrawnSelector* Selector() const;
};
