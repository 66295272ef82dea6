// What a screen reader finds for the program's radio buttons and check boxes.
// Qt's own interface toggles the button for the accessible action, which
// changes the check without the clicked signal that the panels send on: the
// screen would show a setting the instrument never got. Here the action is a
// click, with every signal a mouse click gives, so the command goes out (and
// a radio button already checked sends again, as it does for a click).
#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

class CAccessibleCheckButton : public QAccessibleWidget {
public:
    CAccessibleCheckButton(QAbstractButton* button, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Registers the interface for every QRadioButton and QCheckBox of the
    // program; call once the application object exists (after Qt's own).
    static void Install();

private:
    QAbstractButton* Button() const;
};
