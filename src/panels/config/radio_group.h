// A radio group of a configuration panel: the buttons of one group box, of
// which one or none is checked. The panels keep the choice as the index of
// the checked button, kNoChoice for none.
#pragma once

#include <functional>
#include <vector>

class QGroupBox;
class QRadioButton;

// A radio choice or list position that holds nothing.
constexpr int kNoChoice = -1;

class CRadioGroup {
public:
    explicit CRadioGroup(QGroupBox* box) : box_(box) {}

    QGroupBox* Box() const { return box_; }
    // Adds a button to the group box at a rectangle in the box's pixels.
    QRadioButton* Add(QRadioButton* button);
    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_[index]; }
    const std::vector<QRadioButton*>& Buttons() const { return buttons_; }

    // The index of the checked button, or kNoChoice.
    int Checked() const;
    // Checks the button at index; kNoChoice (or any index out of range)
    // unchecks them all.
    void Check(int index);
    // Runs handler(index) whenever the operator clicks a button (a click on
    // the button already checked too: it sends again).
    void OnClicked(std::function<void(int)> handler);

private:
    QGroupBox* box_;
    std::vector<QRadioButton*> buttons_;
};
