/*
 * Keeps a group's radio buttons in the order they were added, so a button's index is the choice.
 */
#include "panels/config/radio_group.h"

#include <QGroupBox>
#include <QRadioButton>

QRadioButton* CRadioGroup::Add(QRadioButton* button) {
    buttons_.push_back(button);
    return button;
}

int CRadioGroup::Checked() const {
    for (int i = 0; i < Count(); ++i)
        if (buttons_[i]->isChecked()) return i;
    return kNoChoice;
}

void CRadioGroup::Check(int index) {
    if (index >= 0 && index < Count()) {
        buttons_[index]->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last button by itself.
    for (QRadioButton* button : buttons_) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// Connects only the buttons added so far, so it has to follow the last Add. Each connection holds
// its own copy of handler and ends with its button.
void CRadioGroup::OnClicked(std::function<void(int)> handler) {
    for (int i = 0; i < Count(); ++i)
        QObject::connect(buttons_[i], &QRadioButton::clicked, buttons_[i],
                         [handler, i] { handler(i); });
}
