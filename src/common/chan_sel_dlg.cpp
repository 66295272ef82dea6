#include "common/chan_sel_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>

#include "common/dialog_units.h"
#include "common/panel_color.h"
#include "common/placed_control.h"
#include "resources/chan_sel_ids.h"

namespace {

// The bank buttons' texts; each marks a digit of its own as access key.
constexpr const char* kBankTexts[CChanSelDlg::kBankCount] = {
    "1&00-107", "10&8-115", "11&6-123", "12&4-131", "132-13&9", "140-14&7", "148-15&5", "156-16&3",
};
constexpr const char* kAllOnList = "100:163";

// Tab enters a radio group at its checked button; the arrows move within.
void TabStopAtChecked(QRadioButton* button) {
    QObject::connect(button, &QRadioButton::toggled, button, [button](bool on) {
        if (!on) return;
        const auto group =
            button->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
        for (QRadioButton* other : group)
            other->setFocusPolicy(other == button ? Qt::StrongFocus : Qt::ClickFocus);
    });
}

// Texts are 8-bit throughout; one character a byte keeps the manual field's
// limit the list's limit.
std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace

CChanSelDlg::CChanSelDlg(QWidget* owner, int channelIndex, ChanSelMode mode, QPoint position,
                         const ChanSelChecks& checks, const std::string& manualText)
    // An index outside 0..63 would name a bank that has no button.
    : bankStart_(std::clamp(channelIndex, 0, kChannelCount - 1)),
      mode_(mode),
      checks_(checks),
      manualText_(manualText),
      position_(position) {
    setParent(owner, Qt::Widget);
    setObjectName("ChanSelDlg");
    setFont(DialogFont());
    setFixedSize(DluRect(0, 0, kWidthDlu, kHeightDlu).size());
    BuildControls();
    Initialise();
    show();
}

CChanSelDlg::CChanSelDlg(QWidget* owner, const ChanSelState& state, QPoint position)
    : CChanSelDlg(owner, state.channelIndex, state.mode, position, state.checks, state.manualText) {
}

CChanSelDlg::CChanSelDlg(QWidget* owner, const ChanSelState& state, const QWidget* frame)
    : CChanSelDlg(owner, state, owner->mapFromGlobal(frame->mapToGlobal(QPoint(0, 0)))) {}

void CChanSelDlg::BuildControls() {
    auto* selFrame = Placed(new QGroupBox("Channel Selection", this), ChanSelDlgIds::kSelFrame,
                            DluRect(0, 0, kWidthDlu, kHeightDlu));

    // Created in the order Tab visits them: mode, bank, channels, manual entry, buttons.
    auto* modeFrame = Placed(new QGroupBox("Channel Entry Mode", selFrame),
                             ChanSelDlgIds::kModeFrame, DluRect(6, 10, 112, 36));
    multipleButton_ = Placed(new QRadioButton("&Multiple channels", modeFrame),
                             ChanSelDlgIds::kMultiple, DluRect(8, 12, 96, 10));
    manualButton_ = Placed(new QRadioButton("Ma&nual Entry", modeFrame), ChanSelDlgIds::kManual,
                           DluRect(8, 23, 96, 10));
    TabStopAtChecked(multipleButton_);
    TabStopAtChecked(manualButton_);
    connect(multipleButton_, &QRadioButton::clicked, this,
            [this] { ApplyView(ChanSelMode::MultipleChannels); });
    connect(manualButton_, &QRadioButton::clicked, this,
            [this] { ApplyView(ChanSelMode::ManualEntry); });

    bankFrame_ = Placed(new QGroupBox("Channel bank", selFrame), ChanSelDlgIds::kBankFrame,
                        DluRect(6, 50, 54, 120));
    for (int b = 0; b < kBankCount; ++b) {
        bankButtons_[b] = Placed(new QRadioButton(kBankTexts[b], bankFrame_),
                                 ChanSelDlgIds::BankButtonId(b), DluRect(6, 11 + 13 * b, 44, 10));
        TabStopAtChecked(bankButtons_[b]);
        connect(bankButtons_[b], &QRadioButton::clicked, this, [this, b] { ChooseBank(b); });
    }

    // The group's access key leads to its boxes; their numbers change with the bank.
    channelFrame_ = Placed(new QGroupBox("&Channel", selFrame), ChanSelDlgIds::kChannelFrame,
                           DluRect(64, 50, 54, 120));
    for (int k = 0; k < kChanSelChecks; ++k) {
        checkBoxes_[k] = Placed(new QCheckBox(channelFrame_), ChanSelDlgIds::CheckBoxId(k),
                                DluRect(6, 11 + 13 * k, 44, 10));
        connect(checkBoxes_[k], &QCheckBox::toggled, this,
                [this, k](bool on) { checks_[k] = on ? 1 : -1; });
    }

    manualPrompt_ = AddLabel(selFrame, "Enter &Channels (example: '100,106,115:127' )",
                             DluRect(6, 54, 112, 18), ChanSelDlgIds::kManualPrompt);
    manualPrompt_->setWordWrap(true);
    manualField_ =
        Placed(new QLineEdit(selFrame), ChanSelDlgIds::kManualField, DluRect(6, 74, 112, 12));
    manualField_->setMaxLength(kListLimit);
    manualPrompt_->setBuddy(manualField_);
    connect(manualField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { manualText_ = ToText(text); });

    allOnButton_ = Placed(new QPushButton("All &ON", selFrame), ChanSelDlgIds::kAllOn,
                          DluRect(6, 178, 52, 14));
    allOffButton_ = Placed(new QPushButton("All O&ff", selFrame), ChanSelDlgIds::kAllOff,
                           DluRect(66, 178, 52, 14));
    for (QPushButton* button : {allOnButton_, allOffButton_}) {
        // Enter belongs to the sub-panel as a whole, not to a focused button.
        button->setAutoDefault(false);
    }
    connect(allOnButton_, &QPushButton::clicked, this, [this] { SetAll(true); });
    connect(allOffButton_, &QPushButton::clicked, this, [this] { SetAll(false); });
}

void CChanSelDlg::Initialise() {
    move(position_);
    // The field holds at most the list's limit; the manual text is what it took.
    manualField_->setText(QString::fromLatin1(manualText_.c_str()));
    manualText_ = ToText(manualField_->text());
    ApplyView(mode_);
    (mode_ == ChanSelMode::ManualEntry ? manualButton_ : multipleButton_)->setChecked(true);
    bankButtons_[BankShown()]->setChecked(true);
    // Set in both modes: the boxes hidden in manual entry must agree with the
    // check states, or the count and the list would disagree after a switch.
    const ChanSelChecks saved = checks_;
    for (int k = 0; k < kChanSelChecks; ++k) checkBoxes_[k]->setChecked(saved[k] >= 0);
    for (int k = 0; k < kChanSelChecks; ++k) checks_[k] = saved[k] >= 0 ? 1 : -1;
}

void CChanSelDlg::ApplyView(ChanSelMode mode) {
    mode_ = mode;
    const bool multiple = mode == ChanSelMode::MultipleChannels;
    Queue(multiple ? EventMultipleMode : EventManualMode);
    bankFrame_->setVisible(multiple);
    channelFrame_->setVisible(multiple);
    manualPrompt_->setVisible(!multiple);
    manualField_->setVisible(!multiple);
    if (multiple) LabelCheckBoxes();
}

void CChanSelDlg::LabelCheckBoxes() {
    const int first = kFirstChannelNumber + 8 * BankShown();
    for (int k = 0; k < kChanSelChecks; ++k)
        checkBoxes_[k]->setText(QString::asprintf("Ch: %d", first + k));
}

void CChanSelDlg::ChooseBank(int bank) {
    bankStart_ = 8 * bank;
    Queue(bankStart_ + 1);
    if (mode_ == ChanSelMode::MultipleChannels) ApplyView(ChanSelMode::MultipleChannels);
}

void CChanSelDlg::SetAll(bool on) {
    if (mode_ == ChanSelMode::MultipleChannels) {
        for (QCheckBox* box : checkBoxes_) box->setChecked(on);
        checks_.fill(on ? 1 : -1);
    } else {
        manualField_->setText(on ? kAllOnList : "");
        manualText_ = ToText(manualField_->text());
    }
}

void CChanSelDlg::Queue(ChanSelEvent event) {
    if (queued_ == kQueueSlots) return;  // full: the owner has not collected yet
    queue_[writePos_] = event;
    writePos_ = (writePos_ + 1) % kQueueSlots;
    ++queued_;
}

ChanSelEvent CChanSelDlg::PopEvent() {
    if (queued_ == 0) return EventNone;
    const ChanSelEvent event = queue_[readPos_];
    readPos_ = (readPos_ + 1) % kQueueSlots;
    --queued_;
    return event;
}

const char* CChanSelDlg::GetChannelList() {
    listText_[0] = '\0';
    if (mode_ == ChanSelMode::ManualEntry) {
        manualText_ = ToText(manualField_->text());
        if (manualText_.empty()) return nullptr;
        std::snprintf(listText_, sizeof listText_, "%s", manualText_.c_str());
        return listText_;
    }
    const int first = kFirstChannelNumber + 8 * BankShown();
    int length = 0;
    for (int k = 0; k < kChanSelChecks; ++k) {
        if (!checkBoxes_[k]->isChecked()) continue;
        length += std::snprintf(listText_ + length, sizeof listText_ - length, "%s%d",
                                length ? "," : "", first + k);
    }
    return length ? listText_ : nullptr;
}

int CChanSelDlg::CountSelected() const {
    if (mode_ == ChanSelMode::MultipleChannels)
        return static_cast<int>(
            std::count_if(checks_.begin(), checks_.end(), [](int state) { return state > 0; }));
    if (manualText_.find_first_of(",:") != std::string::npos) return 2;
    return manualText_.empty() ? 0 : 1;
}

void CChanSelDlg::GetChecks(ChanSelChecks& checks) const { checks = checks_; }

void CChanSelDlg::SaveState(ChanSelState& state) const {
    // The bank shown, not the last channel event the owner took: the queue
    // drops events once it is full, and quick bank changes fill it.
    state.channelIndex = bankStart_;
    state.mode = mode_;
    state.checks = checks_;
    if (mode_ == ChanSelMode::ManualEntry) state.manualText = manualText_;
}

// The panels' light grey, over the owner's frame control beneath.
void CChanSelDlg::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), ToQColor(PanelColor(6)));
}

void CChanSelDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Queue(EventEnter);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
