/*
 * Provides the common part of the channel configuration dialogs: placing controls, enabling them
 * by the channel selection, and sending values to the instrument for the selected channels. A
 * derived constructor builds and registers its controls; OnInitDialog then creates the sub-panel
 * and restores the saved values, UpdateStep runs on the ticks, and the destructor writes the
 * selection back to the panel object. A send takes the channel list from the sub-panel and runs
 * inside GuardedCall, whose result tells SendNow whether to clear the control. Until OnInitDialog
 * has run there is no sub-panel, which counts as nothing selected.
 */
#include "panels/config/config_panel_dlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>

#include "common/chan_sel_dlg.h"
#include "common/eng_units.h"
#include "common/numeric_locale.h"
#include "common/panel_color.h"
#include "panels/config/config_panel_obj.h"
#include "platform/message_box.h"
#include "resources/config_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kNoChannelsString = 120;

// Button rows inside a radio group box, in dialog units.
constexpr int kButtonTop = 10;
// Rows are 11 units apart and a button is 10 high, so one unit stays free between rows. The first
// row ends 20 units below the top of its box.
constexpr int kButtonPitch = 11;
constexpr int kButtonHeight = 10;

}  // namespace

// The panel object is kept as a plain pointer and used again in the destructor, so it must outlive
// the dialog. The sub-panel is left to OnInitDialog.
CConfigPanelDlg::CConfigPanelDlg(const char* objectName, int width, int height,
                                 CConfigPanelObj* panel, QWidget* parent)
    : CPanelDlg(objectName, width, height, parent), panel_(panel) {
    AddTitle(ConfigPanelDlgIds::kTitle, 4, 4, width - 8, 16, panel->name, PanelColor(0),
             TitleFont::Dialog);
    // Only marks the sub-panel's place; the sub-panel covers it.
    frame_ = AddGroup(nullptr, "", ConfigPanelDlgIds::kSelFrame, kFrameX, kFrameY,
                      CChanSelDlg::kWidthDlu, CChanSelDlg::kHeightDlu);
}

CConfigPanelDlg::~CConfigPanelDlg() {
    SetSyncAvailable(true);
    // chanSel_ is null when OnInitDialog never ran, and the panel object's selection then stays as
    // it was. Saving has to come before the reset, which destroys the sub-panel that holds the
    // state.
    if (chanSel_) chanSel_->SaveState(panel_->chanSel);
    chanSel_.reset();
}

void CConfigPanelDlg::OnInitDialog() {
    FitClientTo();
    SetSyncAvailable(false);
    chanSel_ = std::make_unique<CChanSelDlg>(this, panel_->chanSel, frame_);
    RestoreValues();
    // Set to true although nothing was counted yet: Qt widgets start enabled, so with no channels
    // selected the first UpdateStep must see a change (true to false) to disable them. Left false,
    // it would find no difference and the controls would stay usable.
    controlsEnabled_ = true;
}

// The selection is counted afresh on each tick, not worked out from the event, so the enabling
// follows the selection however it changed. The event only updates the mode or channel index kept
// in the panel object.
void CConfigPanelDlg::UpdateStep() {
    if (!chanSel_) return;
    const ChanSelEvent event = chanSel_->PopEvent();
    const int count = chanSel_->CountSelected();
    const bool enabled = count != 0;
    // The controls and labels are walked only when the answer changes, not on each tick.
    if (enabled != controlsEnabled_) {
        controlsEnabled_ = enabled;
        for (QWidget* control : selectionControls_) control->setEnabled(enabled);
        // A field's label greys with it: the operator sees why typing does
        // nothing.
        for (QLabel* label : findChildren<QLabel*>())
            if (std::count(selectionControls_.begin(), selectionControls_.end(), label->buddy()))
                label->setEnabled(enabled);
    }
    SelectionCounted(count);

    ChanSelState& state = panel_->chanSel;
    if (event == EventMultipleMode) {
        state.mode = ChanSelMode::MultipleChannels;
    } else if (event == EventManualMode) {
        state.mode = ChanSelMode::ManualEntry;
    } else if (event > 0) {
        // Channel events count from 1 and the index from 0: event 3 stores index 2. The two mode
        // events are tested first, so they are not taken for channels.
        state.channelIndex = event - 1;
    }
}

void CConfigPanelDlg::ShowNoChannels() { ShowMessage(LoadString(kNoChannelsString)); }

const char* CConfigPanelDlg::ChannelList() {
    return chanSel_ ? chanSel_->GetChannelList() : nullptr;
}

// Either way of failing, no selection or a failed call, ends in exactly one call of clear().
// Handlers may therefore save the new value before sending and let clear() undo it.
bool CConfigPanelDlg::SendNow(const SendOp& send, const std::function<void()>& clear) {
    const char* list = ChannelList();
    if (!list) {
        ShowNoChannels();
        clear();
        return false;
    }
    // Copied so that the call does not depend on the sub-panel's pointer staying valid while it
    // runs.
    const std::string channels = list;
    if (!GuardedCall([&] { send(*Instrument(), channels.c_str()); })) {
        clear();
        return false;
    }
    return true;
}

// All the values go out inside one GuardedCall, so an exception from one setter skips those after
// it, while settings already made are not undone.
void CConfigPanelDlg::SendAll() {
    const char* list = ChannelList();
    if (!list) {
        ShowNoChannels();
        return;
    }
    const std::string channels = list;
    GuardedCall([&] { SendAllValues(*Instrument(), channels.c_str()); });
}

// Qt places a child relative to its parent, while the callers give dialog positions, so the
// parent's own offset is taken off: a control at x 138 in a box at x 132 lands 6 units inside it.
// The box must already be placed, and be inside this dialog, for mapTo to give that offset.
QRect CConfigPanelDlg::InParent(QWidget* parent, int x, int y, int width, int height) const {
    const QRect rect = DluRect(x, y, width, height);
    return parent ? rect.translated(-parent->mapTo(this, QPoint(0, 0))) : rect;
}

QGroupBox* CConfigPanelDlg::AddGroup(QWidget* parent, const char* title, int id, int x, int y,
                                     int width, int height) {
    return PlaceIn(parent, new QGroupBox(title, parent ? parent : this), id, x, y, width, height);
}

// Fills the rows from left to right. With x 242, width 172 and 4 columns the pitch is (172 - 8) /
// 4 = 41, so the buttons start at 248, 289, 330 and 371 and are 39 wide. ids needs an entry for
// each text, as both are walked together, and columns must not be 0.
CRadioGroup* CConfigPanelDlg::AddRadioGroup(QWidget* parent, const char* title, int id, int x,
                                            int y, int width, int height,
                                            std::initializer_list<const char*> texts,
                                            std::initializer_list<int> ids, int columns) {
    QGroupBox* box = AddGroup(parent, title, id, x, y, width, height);
    auto group = std::make_unique<CRadioGroup>(box);
    const int pitch = (width - 8) / columns;
    int k = 0;
    auto idAt = ids.begin();
    for (const char* text : texts) {
        const int bx = x + 6 + pitch * (k % columns);
        const int by = y + kButtonTop + kButtonPitch * (k / columns);
        group->Add(
            PlaceIn(box, new QRadioButton(text, box), *idAt++, bx, by, pitch - 2, kButtonHeight));
        ++k;
    }
    // The dialog owns the group and callers keep the plain pointer. Growth of the vector moves the
    // unique_ptrs, not the groups, so pointers handed out earlier stay valid.
    groups_.push_back(std::move(group));
    return groups_.back().get();
}

QComboBox* CConfigPanelDlg::AddList(QWidget* parent, const char* label, int labelId, int id, int x,
                                    int y, int labelWidth, int width,
                                    std::initializer_list<const char*> items, bool editable) {
    QWidget* owner = parent ? parent : this;
    auto* list = PlaceIn(parent, new QComboBox(owner), id, x + labelWidth, y, width, 12);
    // Two units down centres the 8-unit label on the 12-unit list.
    auto* text = PlaceIn(parent, new QLabel(label, owner), labelId, x, y + 2, labelWidth - 2, 8);
    // Besides carrying the access key, the buddy link is how UpdateStep finds the label to grey
    // with its control.
    text->setBuddy(list);
    for (const char* item : items) list->addItem(QString::fromLatin1(item));
    if (editable) {
        list->setEditable(true);
        // What the operator types is a value to send, never a new item, and
        // it is not completed to an item.
        list->setInsertPolicy(QComboBox::NoInsert);
        list->setCompleter(nullptr);
        // An item is chosen from the list, not by typing its text: leaving
        // the field or pressing Enter must not pick the item it matches.
        QObject::disconnect(list->lineEdit(), &QLineEdit::editingFinished, list, nullptr);
        // The list's own field, where the value is typed, goes by the label too.
        list->lineEdit()->setAccessibleName(QString::fromLatin1(label).remove(QLatin1Char('&')));
    }
    // QComboBox selects the first item added to an empty list; -1 takes that back, so an untouched
    // list reads as empty text, meaning no value.
    list->setCurrentIndex(-1);
    list->setMaxVisibleItems(16);
    // The wheel neither gives it the focus nor moves it without (eventFilter).
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(this);
    return list;
}

QLineEdit* CConfigPanelDlg::AddField(QWidget* parent, const char* label, int labelId, int id, int x,
                                     int y, int labelWidth, int width) {
    QWidget* owner = parent ? parent : this;
    auto* field = PlaceIn(parent, new QLineEdit(owner), id, x + labelWidth, y, width, 12);
    auto* text = PlaceIn(parent, new QLabel(label, owner), labelId, x, y + 2, labelWidth - 2, 8);
    text->setBuddy(field);
    return field;
}

// With y at 100 the label covers 100 to 108 and the field 109 to 121, so the pair takes 21 units
// of height.
QLineEdit* CConfigPanelDlg::AddFieldBelow(QWidget* parent, const char* label, int labelId, int id,
                                          int x, int y, int labelWidth, int width) {
    QWidget* owner = parent ? parent : this;
    auto* text = PlaceIn(parent, new QLabel(label, owner), labelId, x, y, labelWidth, 8);
    auto* field = PlaceIn(parent, new QLineEdit(owner), id, x, y + 9, width, 12);
    text->setBuddy(field);
    return field;
}

QPushButton* CConfigPanelDlg::AddSendAll(int x, int y, int width, int height) {
    auto* button =
        Place(new QPushButton("Sen&d All", this), ConfigPanelDlgIds::kSendAll, x, y, width, height);
    // Enter belongs to the panel's Enter-key action, not to a focused button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, &CConfigPanelDlg::SendAll);
    return button;
}

// Only records the pointers, without owning them. They take effect at the next change of the
// enabled state, so controls are to be registered before the first UpdateStep.
void CConfigPanelDlg::EnableWithSelection(std::initializer_list<QWidget*> controls) {
    selectionControls_.insert(selectionControls_.end(), controls.begin(), controls.end());
}

void CConfigPanelDlg::EnableWithSelection(const CRadioGroup* group) {
    for (QRadioButton* button : group->Buttons()) selectionControls_.push_back(button);
}

bool CConfigPanelDlg::HasFocus(const QWidget* control) const {
    const QWidget* focus = focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// The button and the saved value are reset together; otherwise a reopened dialog would show a
// choice the instrument did not take.
void CConfigPanelDlg::Clear(CRadioGroup* group, int& saved) {
    group->Check(kNoChoice);
    saved = kNoChoice;
}

void CConfigPanelDlg::ClearPosition(QComboBox* list, int& saved) {
    list->setCurrentIndex(-1);
    saved = kNoChoice;
}

void CConfigPanelDlg::ClearText(QComboBox* list, std::string& saved) {
    list->setCurrentIndex(-1);
    // Setting index -1 changes nothing when the index is already -1, as it can be with a typed
    // text showing, so that text is removed separately.
    if (list->isEditable()) list->clearEditText();
    saved.clear();
}

void CConfigPanelDlg::ClearText(QLineEdit* field, std::string& saved) {
    field->clear();
    saved.clear();
}

// findText gives -1 for a text that is no item. An editable list then still shows it through
// setEditText, which comes last because a change of index rewrites the edit text; a pick-only list
// shows nothing.
void CConfigPanelDlg::RestoreText(QComboBox* list, const std::string& saved) {
    const QString text = QString::fromLatin1(saved.c_str());
    list->setCurrentIndex(saved.empty() ? -1 : list->findText(text));
    if (list->isEditable()) list->setEditText(text);
}

// A saved position outside the list selects nothing: with 5 items, 4 is the last accepted and 5
// becomes -1.
void CConfigPanelDlg::RestorePosition(QComboBox* list, int saved) {
    list->setCurrentIndex(saved >= 0 && saved < list->count() ? saved : -1);
}

std::string CConfigPanelDlg::Text(const QComboBox* list) {
    return list->currentText().toLatin1().toStdString();
}

std::string CConfigPanelDlg::Text(const QLineEdit* field) {
    return field->text().toLatin1().toStdString();
}

// The format must take exactly one double. "%.3g" keeps three significant digits, so 1234.5 is
// written as 1.23e+03.
std::string CConfigPanelDlg::NumberArgument(const std::string& text, int kind, const char* format,
                                            bool keepWords) {
    int failed = 0;
    const double value = ParseEngValue(text, kind, failed);
    if (failed && keepWords) return text;
    // Must stay in scope until snprintf has run, since the decimal mark snprintf writes follows
    // the C locale.
    const CNumericLocale point;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Parses once just for the failure flag, then lets NumberArgument parse again and format. On
// false, argument is left untouched.
bool CConfigPanelDlg::ConvertedArgument(const std::string& text, int kind, const char* format,
                                        const char* field, std::string& argument) {
    int failed = 0;
    ParseEngValue(text, kind, failed);
    if (failed) {
        ShowMessage(std::string("Not a number in ") + field + ".  Command not sent.");
        return false;
    }
    argument = NumberArgument(text, kind, format, false);
    return true;
}

// Returning true ends the event here, before the list can act on it. AddList installs this filter
// on the lists it makes.
bool CConfigPanelDlg::eventFilter(QObject* watched, QEvent* event) {
    auto* list = qobject_cast<QComboBox*>(watched);
    if (list && event->type() == QEvent::Wheel && !HasFocus(list)) return true;
    return CPanelDlg::eventFilter(watched, event);
}

// Enter is accepted even when EnterKeyAction does nothing, so it goes no further than this dialog.
// Key_Return is the main key, Key_Enter the one on the keypad.
void CConfigPanelDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EnterKeyAction();
        event->accept();
        return;
    }
    CPanelDlg::keyPressEvent(event);
}
