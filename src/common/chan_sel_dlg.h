// The channel selection sub-panel of the configuration panels: a child dialog
// in the owner's dialog that says which channels the owner's next command is
// for. It builds the channel list, counts the selection and queues short
// notifications that the owner collects on its tick, so that the owner can
// keep the selection (ChanSelState) while its dialog is closed and rebuild the
// sub-panel as it was.
//
// Access keys taken by the sub-panel, which its owner must leave free:
// M, N, O, F and C, and the digits 0 and 3 to 9 (one per bank button).
#pragma once

#include <QDialog>
#include <QPoint>

#include <string>

#include "common/chan_sel_state.h"

class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CChanSelDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kBankCount = 8;
    static constexpr int kChannelCount = 64;
    static constexpr int kFirstChannelNumber = 100;  // the number of channel index 0
    static constexpr int kListLimit = 255;           // characters of a channel list
    static constexpr int kQueueSlots = 3;
    // The sub-panel's size in dialog units, for the owner's frame control.
    static constexpr int kWidthDlu = 124;
    static constexpr int kHeightDlu = 200;

    // Builds the sub-panel as a child of owner with its top-left corner at
    // position (owner's client coordinates) and shows it in the state given:
    // the bank of channelIndex, the mode, the check states and the manual
    // text. The mode's event is the first one queued.
    CChanSelDlg(QWidget* owner, int channelIndex, ChanSelMode mode, QPoint position,
                const ChanSelChecks& checks, const std::string& manualText);
    CChanSelDlg(QWidget* owner, const ChanSelState& state, QPoint position);
    // The same at the top-left corner of frame, the owner's control that marks
    // the sub-panel's place (a descendant of owner).
    CChanSelDlg(QWidget* owner, const ChanSelState& state, const QWidget* frame);

    // The channel list of the selection, or null when nothing is selected.
    // Multiple channels: the checked boxes' numbers, ascending, joined by ","
    // (100,103,107). Manual entry: the field's text as typed. The text stays
    // valid until the next call.
    const char* GetChannelList();
    // Multiple channels: how many check states are set (0..8). Manual entry:
    // 2 when the text holds a "," or a ":", 1 for any other text, 0 when empty.
    int CountSelected() const;
    // The oldest queued event, or EventNone when the queue is empty.
    ChanSelEvent PopEvent();
    void GetChecks(ChanSelChecks& checks) const;

    ChanSelMode Mode() const { return mode_; }
    const std::string& ManualText() const { return manualText_; }
    // Channel index of the first channel of the bank shown (any index 0..63
    // until a bank button is used; the bank is BankStart() / 8).
    int BankStart() const { return bankStart_; }
    // Copies what the owner keeps when its dialog closes: the mode, the check
    // states and, in manual entry, the manual text. The channel index stays:
    // the owner follows it from the channel events.
    void SaveState(ChanSelState& state) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override {}  // Escape leaves the sub-panel in place

private:
    void BuildControls();
    void Initialise();
    void ApplyView(ChanSelMode mode);
    void LabelCheckBoxes();
    void ChooseBank(int bank);
    void SetAll(bool on);
    void Queue(ChanSelEvent event);
    int BankShown() const { return bankStart_ / 8; }

    int bankStart_;
    ChanSelMode mode_;
    ChanSelChecks checks_;
    std::string manualText_;
    QPoint position_;

    ChanSelEvent queue_[kQueueSlots] = {};
    int writePos_ = 0;
    int readPos_ = 0;
    int queued_ = 0;

    char listText_[kListLimit + 1] = {};

    QGroupBox* bankFrame_ = nullptr;
    QGroupBox* channelFrame_ = nullptr;
    QRadioButton* bankButtons_[kBankCount] = {};
    QCheckBox* checkBoxes_[kChanSelChecks] = {};
    QRadioButton* multipleButton_ = nullptr;
    QRadioButton* manualButton_ = nullptr;
    QPushButton* allOnButton_ = nullptr;
    QPushButton* allOffButton_ = nullptr;
    QLabel* manualPrompt_ = nullptr;
    QLineEdit* manualField_ = nullptr;
};
