/*
 * Answers accessibility queries from the live button, keeping no copy of its state. Install
 * registers a factory that matches on the class name and picks the role; Qt then asks the
 * interface it made for names, state and actions. Toggle and press requests end in the button's
 * click(), and what is not handled here goes on to QAccessibleWidget.
 */
#include "common/accessible_check_button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeySequence>
#include <QRadioButton>

namespace {

// Qt offers class names from the object's own class up through its bases, so a subclass of
// QRadioButton can be matched here too. Null leaves the object to other factories.
QAccessibleInterface* CheckButtonFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QRadioButton"))
        return new CAccessibleCheckButton(static_cast<QRadioButton*>(object),
                                          QAccessible::RadioButton);
    if (className == QLatin1String("QCheckBox"))
        return new CAccessibleCheckButton(static_cast<QCheckBox*>(object), QAccessible::CheckBox);
    return nullptr;
}

// After a removal the loop steps past the character that moved into place, so the second "&" of a
// pair survives: "R&&D" becomes "R&D", and "&On" becomes "On".
QString WithoutMnemonic(QString text) {
    // "&&" is a shown ampersand, a lone "&" marks the access key.
    for (int i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);
    return text;
}

}  // namespace

CAccessibleCheckButton::CAccessibleCheckButton(QAbstractButton* button, QAccessible::Role role)
    : QAccessibleWidget(button, role) {}

QAbstractButton* CAccessibleCheckButton::Button() const {
    return static_cast<QAbstractButton*>(widget());
}

QString CAccessibleCheckButton::text(QAccessible::Text t) const {
    QString text;
    if (t == QAccessible::Name) {
        text = widget()->accessibleName();
        // The caption is used only when no accessible name was set on the widget.
        if (text.isEmpty()) text = WithoutMnemonic(Button()->text());
    } else if (t == QAccessible::Accelerator) {
        const QKeySequence key = QKeySequence::mnemonic(Button()->text());
        if (!key.isEmpty()) text = key.toString(QKeySequence::NativeText);
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

QAccessible::State CAccessibleCheckButton::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    if (Button()->isChecked()) {
        state.checked = true;
    } else if (auto* box = qobject_cast<QCheckBox*>(Button());
               box && box->checkState() == Qt::PartiallyChecked) {
        state.checkStateMixed = true;
    }
    if (Button()->isDown()) state.pressed = true;
    return state;
}

QStringList CAccessibleCheckButton::actionNames() const {
    // Toggle comes first, ahead of the base class's actions.
    return QStringList{toggleAction()} + QAccessibleWidget::actionNames();
}

void CAccessibleCheckButton::doAction(const QString& actionName) {
    // Both names lead to one click. The return also covers a disabled button, so the base class
    // never sees these two actions.
    if (actionName == toggleAction() || actionName == pressAction()) {
        // A disabled button ignores the mouse, and so the action.
        if (Button()->isEnabled()) Button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList CAccessibleCheckButton::keyBindingsForAction(const QString& actionName) const {
    if (actionName == toggleAction()) {
        const QString key = text(QAccessible::Accelerator);
        return key.isEmpty() ? QStringList() : QStringList{key};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

void CAccessibleCheckButton::Install() { QAccessible::installFactory(CheckButtonFactory); }
