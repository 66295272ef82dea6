#include "panels/trigger/trig_dlg.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <vector>

#include "common/eng_units.h"
#include "common/panel_color.h"
#include "common/text_utils.h"
#include "instrument/instr_obj.h"
#include "panels/trigger/coloured_group_box.h"
#include "panels/trigger/rotary_selector.h"
#include "panels/trigger/slide_switch.h"
#include "panels/trigger/step_arrows.h"
#include "panels/trigger/trig_obj.h"
#include "platform/message_box.h"
#include "resources/string_table.h"
#include "resources/trigger_ids.h"

namespace {

constexpr int kTitleString = 14;
constexpr int kTrigSourceItems = 15, kTrigSourceTitle = 16;
constexpr int kLineItems = 17, kTrigLineTitle = 18;
constexpr int kArmSourceItems = 19, kArmSourceTitle = 20, kArmLineTitle = 21;
constexpr int kCountRangeString = 88;
constexpr int kTimerRangeString = 89;

constexpr double kKnobMargin = 3.5;
constexpr double kTimerMinMs = 0.1, kTimerMaxMs = 6553.6, kTimerStepMs = 100;
constexpr double kCountMax = 65535;
constexpr int kLineCount = 8;

// What each knob position sends; position 0 is a TTL line, sent with its
// line switch's number.
const std::vector<std::string> kTrigSources = {"TTLT", "SCP", "IMM", "HOLD", "TIM", "EXT", "BUS"};
const std::vector<std::string> kArmSources = {"TTLT", "SCP", "IMM", "HOLD", "EXT", "BUS"};

// The knob position that sends source exactly; -1 for none (and for the TTL
// position, which needs a line).
int PositionOf(const std::vector<std::string>& sources, const std::string& source) {
    for (size_t i = 1; i < sources.size(); ++i)
        if (sources[i] == source) return static_cast<int>(i);
    return -1;
}

std::string Text(const char* text) { return text ? text : ""; }

std::string UpperTrimmed(const char* text) {
    std::string s = Text(text);
    TrimBlanks(s);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsTtlLine(const std::string& source) { return source.compare(0, 4, "TTLT") == 0; }

// The line digit of a TTLT source, the fifth character less '0' (outside
// 0..7 for no line).
int LineDigit(const std::string& source) { return source.size() > 4 ? source[4] - '0' : -1; }
bool IsLine(int d) { return d >= 0 && d < kLineCount; }

std::string TtlLine(int line) { return "TTLT" + std::to_string(line); }

// The number at the start of text; 0 when there is none.
double Decimal(const std::string& text) {
    double value = 0;
    ReadDecimal(text.c_str(), value);
    return value;
}

bool CursorOver(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).contains(QCursor::pos());
}

// The lose-focus reload runs when the focus goes to another control of the
// panel; not when a message box, a menu or another window takes it, so typed
// text survives the out-of-range message.
bool MovesWithinPanel(Qt::FocusReason reason) {
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
           reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
           reason == Qt::OtherFocusReason;
}

void SetEnabledIfDiffers(CDrawnSelector* selector, bool enabled) {
    if (selector->IsEnabled() != enabled) selector->SetEnabled(enabled);
}

}  // namespace

CTrigDlg::CTrigDlg(CTrigObj* panel, QWidget* parent)
    : CPanelDlg("TrigDlg", 361, 217, parent), panel_(panel) {
    AddTitle(TrigDlgIds::kTitle, 4, 4, 353, 14, LoadString(kTitleString), PanelColor(0),
             TitleFont::Dialog);
    BuildSelectors();
    BuildTimerGroup();
    BuildCountGroup();

    // The hidden reader of the settings; Synchronize does the same.
    auto* query = Place(new QPushButton("Query", this), TrigDlgIds::kQuery, 0, 0, 1, 1);
    query->hide();
    query->setAutoDefault(false);
    connect(query, &QPushButton::clicked, this, &CTrigDlg::Refresh);

    // Left to right along the trigger model, then the fields.
    QWidget* order[] = {trigKnob_, trigLine_, armKnob_,   armLine_, timerEdit_,
                        asyn_,     sync_,     countEdit_, infinity_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

CTrigDlg::~CTrigDlg() = default;

void CTrigDlg::BuildSelectors() {
    const QRgb face = PanelRgb(192, 192, 192), blue = PanelRgb(0, 0, 255);
    trigLine_ =
        new CSlideSwitch(this, LoadString(kLineItems), LoadString(kTrigLineTitle), kUmTrigLine,
                         DluRect(112, 20, 68, 112), face, PanelColor(3), PanelColor(2), blue);
    trigKnob_ =
        new CRotarySelector(LoadString(kTrigSourceItems), LoadString(kTrigSourceTitle), this,
                            DluRect(4, 20, 105, 112), kKnobMargin, kPaletteBlue, kUmTrigSource);
    armKnob_ =
        new CRotarySelector(LoadString(kArmSourceItems), LoadString(kArmSourceTitle), this,
                            DluRect(183, 20, 105, 112), kKnobMargin, kPaletteBlue, kUmArmSource);
    armLine_ =
        new CSlideSwitch(this, LoadString(kLineItems), LoadString(kArmLineTitle), kUmArmLine,
                         DluRect(290, 20, 62, 112), face, PanelColor(3), PanelColor(2), blue);
    const struct {
        CDrawnSelector* selector;
        int id;
        int key;
    } selectors[] = {{trigKnob_, TrigDlgIds::kTrigSourceFrame, Qt::Key_T},
                     {trigLine_, TrigDlgIds::kTrigLineFrame, Qt::Key_L},
                     {armKnob_, TrigDlgIds::kArmSourceFrame, Qt::Key_R},
                     {armLine_, TrigDlgIds::kArmLineFrame, Qt::Key_M}};
    for (const auto& s : selectors) {
        s.selector->setObjectName(QString::number(s.id));
        // The drawn titles carry no mnemonic: the access key is told in the tip.
        s.selector->setToolTip(QString::fromLatin1(s.selector->Title().c_str()) + " (Alt+" +
                               QKeySequence(s.key).toString() + ")");
        AddAccessKey(s.key, s.selector);
        connect(s.selector, &CDrawnSelector::Chosen, this, &CTrigDlg::OnChosen);
        connect(s.selector, &CDrawnSelector::Pressed, this, &CTrigDlg::ReloadFocusedField);
    }
}

void CTrigDlg::AddAccessKey(int key, QWidget* target) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
    connect(shortcut, &QShortcut::activated, target,
            [target] { target->setFocus(Qt::ShortcutFocusReason); });
}

CTrigDlg::FieldRow CTrigDlg::AddFieldRow(QWidget* group, const char* label, int editId,
                                         int arrowsId, int applyId) {
    // Label, field and arrows on the group's first row; the apply button,
    // hidden, where a visible one would go.
    FieldRow row;
    auto* caption = Placed(new QLabel(label, group), -1, DluRect(10, 26, 34, 8));
    row.edit = Placed(new QLineEdit(group), editId, DluRect(46, 24, 58, 12));
    caption->setBuddy(row.edit);
    row.arrows = Placed(new CStepArrows(group), arrowsId, DluRect(104, 24, 9, 12));
    row.apply = Placed(new QPushButton(group), applyId, DluRect(132, 23, 30, 14));
    row.apply->hide();
    row.apply->setAutoDefault(false);
    row.edit->installEventFilter(this);
    return row;
}

void CTrigDlg::BuildTimerGroup() {
    auto* group =
        Place(new CColouredGroupBox("Trigger Timer .1 to 6553.6ms", ToQColor(kPaletteBlue), this),
              TrigDlgIds::kTimerGroup, 4, 136, 176, 76);
    const FieldRow row = AddFieldRow(group, "&Interval:", TrigDlgIds::kTimer,
                                     TrigDlgIds::kTimerArrows, TrigDlgIds::kApplyTimer);
    timerEdit_ = row.edit;
    applyTimer_ = row.apply;
    timer_ = std::make_unique<CValueField>(timerEdit_);
    Placed(new QLabel("ms", group), -1, DluRect(116, 26, 14, 8));
    connect(timerEdit_, &QLineEdit::textChanged, this, &CTrigDlg::OnTimerTextChanged);
    connect(row.arrows, &CStepArrows::Scrolled, this, &CTrigDlg::TimerStep);
    connect(applyTimer_, &QPushButton::clicked, this, &CTrigDlg::ApplyTimer);

    Placed(new QLabel("Mode:", group), -1, DluRect(10, 52, 34, 8));
    asyn_ = Placed(new QRadioButton("&ASYN", group), TrigDlgIds::kAsyn, DluRect(46, 51, 36, 10));
    sync_ = Placed(new QRadioButton("S&YNC", group), TrigDlgIds::kSync, DluRect(86, 51, 36, 10));
    connect(asyn_, &QRadioButton::clicked, this, [this] { SetTimerMode("ASYN"); });
    connect(sync_, &QRadioButton::clicked, this, [this] { SetTimerMode("SYNC"); });
}

void CTrigDlg::BuildCountGroup() {
    auto* group =
        Place(new CColouredGroupBox("Trigger count 1 to infinity", ToQColor(kPaletteBlue), this),
              TrigDlgIds::kCountGroup, 183, 136, 169, 76);
    const FieldRow row = AddFieldRow(group, "C&ount:", TrigDlgIds::kCount, TrigDlgIds::kCountArrows,
                                     TrigDlgIds::kApplyCount);
    countEdit_ = row.edit;
    applyCount_ = row.apply;
    count_ = std::make_unique<CValueField>(countEdit_);
    connect(countEdit_, &QLineEdit::textChanged, this, &CTrigDlg::OnCountTextChanged);
    connect(row.arrows, &CStepArrows::Scrolled, this, &CTrigDlg::CountStep);
    connect(applyCount_, &QPushButton::clicked, this, &CTrigDlg::ApplyCount);

    infinity_ =
        Placed(new QPushButton("I&nfinity", group), TrigDlgIds::kInfinity, DluRect(46, 49, 58, 14));
    connect(infinity_, &QPushButton::clicked, this, [this] {
        count_->SetText("INF");
        ApplyCount();
    });
}

// ---- Reading the instrument -----------------------------------------------

void CTrigDlg::OnInitDialog() {
    // The panel is wider than the main panel: the window grows to show it whole.
    FitClientTo();
    CInstrObj* instrument = Instrument();
    const bool read = GuardedCall([&] {
        timer_->SetValue(instrument->GetTrigTimer() * 1000);
        count_->SetText(Text(instrument->GetTrigCount()));
        // Compared as received.
        const std::string source = Text(instrument->GetTrigSource());
        trigKnob_->PresetSelection(std::max(PositionOf(kTrigSources, source), 0));
        std::string arm;
        if (source == "TIM")
            arm = Text(instrument->GetArmSource());
        else
            armKnob_->SetEnabled(false);
        if (IsTtlLine(source)) {
            const int d = LineDigit(source);
            trigLine_->SetPosition(IsLine(d) ? d : 0);
        } else {
            trigLine_->SetEnabled(false);
        }
        if (armKnob_->IsEnabled()) {
            if (IsTtlLine(arm)) {
                armLine_->SetPosition(LineDigit(arm));  // no line: stays at 0
                armKnob_->PresetSelection(kTtltPosition);
            } else {
                armLine_->SetEnabled(false);
            }
            armKnob_->PresetSelection(PositionOf(kArmSources, arm));
        } else {
            armLine_->SetEnabled(false);
        }
        // The mode pair is shown, so it shows the instrument's mode from the start.
        ShowTimerMode();
    });
    // A setup cut short leaves the selectors as the rules want them.
    if (!read) ApplyEnableRules();
    trigKnob_->update();
    armKnob_->update();
}

void CTrigDlg::Refresh() {
    CInstrObj* instrument = Instrument();
    GuardedCall([&] {
        const std::string source = UpperTrimmed(instrument->GetTrigSource());
        if (IsTtlLine(source)) {
            if (!ShowTtlLine(source, trigKnob_, trigLine_)) return;
        } else {
            trigLine_->SetEnabled(false);
        }
        if (source == "TIM") {
            trigKnob_->SetSelection(kTimerPosition);
            trigLine_->SetEnabled(false);
            armKnob_->SetEnabled(true);
            const std::string arm = UpperTrimmed(instrument->GetArmSource());
            if (IsTtlLine(arm)) {
                if (!ShowTtlLine(arm, armKnob_, armLine_)) return;
            } else {
                armLine_->SetEnabled(false);
                armKnob_->SetSelection(PositionOf(kArmSources, arm));
            }
        } else {
            armKnob_->SetEnabled(false);
            armLine_->SetEnabled(false);
        }
        const int position = PositionOf(kTrigSources, source);
        if (position != kTimerPosition) trigKnob_->SetSelection(position);
        timer_->SetText(CValueField::Formatted(instrument->GetTrigTimer() * 1000));
        count_->SetText(Text(instrument->GetTrigCount()));
        ShowTimerMode();
    });
}

bool CTrigDlg::ShowTtlLine(const std::string& source, CRotarySelector* knob, CSlideSwitch* line) {
    const int d = LineDigit(source);
    if (!IsLine(d)) return false;
    knob->SetSelection(kTtltPosition);
    line->SetEnabled(true);
    line->SetPosition(d);
    return true;
}

void CTrigDlg::ShowTimerMode() {
    const std::string mode = UpperTrimmed(Instrument()->GetTrigTimerMode());
    (mode == "ASYN" ? asyn_ : sync_)->setChecked(true);
}

// ---- The selectors --------------------------------------------------------

void CTrigDlg::OnChosen(int message) {
    switch (message) {
        case kUmTrigSource:
            return OnTrigSource();
        case kUmTrigLine:
            return OnTrigLine();
        case kUmArmSource:
            return OnArmSource();
        case kUmArmLine:
            return OnArmLine();
        default:
            return;
    }
}

void CTrigDlg::ApplyEnableRules() {
    SetEnabledIfDiffers(trigLine_, trigKnob_->GetSelection() == kTtltPosition);
    SetEnabledIfDiffers(armKnob_, trigKnob_->GetSelection() == kTimerPosition);
    SetEnabledIfDiffers(armLine_,
                        armKnob_->IsEnabled() && armKnob_->GetSelection() == kTtltPosition);
}

void CTrigDlg::OnTrigSource() {
    ApplyEnableRules();
    const int position = trigKnob_->GetSelection();
    const std::string source = position == kTtltPosition
                                   ? TtlLine(trigLine_->GetSelection())
                                   : kTrigSources[static_cast<size_t>(position)];
    const bool sent = GuardedCall([&] { Instrument()->SetTrigSource(source.c_str()); });
    // The timer runs once armed: the arm knob's source follows.
    if (sent && position == kTimerPosition) OnArmSource();
}

void CTrigDlg::OnTrigLine() {
    ApplyEnableRules();
    const int line = trigLine_->GetSelection();
    if (!IsLine(line)) return;
    GuardedCall([&] { Instrument()->SetTrigSource(TtlLine(line).c_str()); });
}

void CTrigDlg::OnArmSource() {
    ApplyEnableRules();
    const int position = armKnob_->GetSelection();
    const std::string source = position == kTtltPosition
                                   ? TtlLine(armLine_->GetSelection())
                                   : kArmSources[static_cast<size_t>(position)];
    GuardedCall([&] { Instrument()->SetArmSource(source.c_str()); });
}

void CTrigDlg::OnArmLine() {
    ApplyEnableRules();
    GuardedCall([&] { Instrument()->SetArmSource(TtlLine(armLine_->GetSelection()).c_str()); });
}

// ---- Timer and count ------------------------------------------------------

void CTrigDlg::ApplyTimer() {
    const double ms = timer_->GetValue();
    if (ms < kTimerMinMs || ms > kTimerMaxMs) {
        ShowMessage(LoadString(kTimerRangeString));
        return;
    }
    GuardedCall([&] {
        timer_->SetValue(ms);
        Instrument()->SetTrigTimer(ms * 0.001);  // the instrument takes seconds
    });
}

void CTrigDlg::ApplyCount() {
    const std::string text = UpperTrimmed(count_->GetText().c_str());
    double count = 0;
    const bool number = ReadDecimal(text.c_str(), count) != text.c_str();
    // Text that is neither a number nor INF would reach the instrument as the
    // infinite count: it is refused like a count out of range.
    if ((!number && text != "INF") || count < 0 || count > kCountMax) {
        ShowMessage(LoadString(kCountRangeString));
        return;
    }
    // The value checked is the count sent and shown, as its whole part
    // ("2e3" is 2000, "12.7" is 12): the text itself would go as its leading
    // digits alone.
    const long whole = static_cast<long>(count);
    const std::string sent = text == "INF" ? text : std::to_string(whole);
    GuardedCall([&] {
        Instrument()->SetTrigCount(sent.c_str());
        count_->SetValue(static_cast<double>(whole));
        if (text == "INF") count_->SetText("INF");
    });
}

void CTrigDlg::TimerStep(int code) {
    double ms = Decimal(timer_->GetText());
    if (code == CStepArrows::kLineUp) ms = std::min(ms + kTimerStepMs, kTimerMaxMs);
    if (code == CStepArrows::kLineDown) ms = std::max(ms - kTimerStepMs, kTimerMinMs);
    timer_->SetValue(ms);
    if (code == CStepArrows::kEndScroll) ApplyTimer();
}

void CTrigDlg::CountStep(int code) {
    std::string text = count_->GetText();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool infinite = text == "INF";
    double count = Decimal(text);
    if (code == CStepArrows::kLineUp) count = infinite ? 1 : std::min(count + 1, kCountMax);
    if (code == CStepArrows::kLineDown) {
        if (infinite) return;
        count -= 1;
    }
    // Below 1 is the infinite count.
    if (count == 0 || (code == CStepArrows::kLineDown && count < 0))
        count_->SetText("INF");
    else
        count_->SetValue(count);
    if (code == CStepArrows::kEndScroll) ApplyCount();
}

void CTrigDlg::SetTimerMode(const char* mode) {
    GuardedCall([&] { Instrument()->SetTrigTimerMode(mode); });
}

void CTrigDlg::OnTimerTextChanged() {
    const std::string text = timer_->GetText();
    double ms = 0;
    const bool number = ReadDecimal(text.c_str(), ms) != text.c_str();
    applyTimer_->setEnabled(number && ms >= kTimerMinMs && ms <= kTimerMaxMs);
}

void CTrigDlg::OnCountTextChanged() {
    const std::string text = UpperTrimmed(count_->GetText().c_str());
    const double count = count_->GetValue();
    applyCount_->setEnabled(text == "INF" || (count >= 0 && count <= kCountMax && !text.empty() &&
                                              std::isdigit(static_cast<unsigned char>(text[0]))));
}

// ---- Reloads, mouse and keys ----------------------------------------------

void CTrigDlg::ReloadTimer() {
    GuardedCall(
        [&] { timer_->SetText(CValueField::Formatted(Instrument()->GetTrigTimer() * 1000)); });
}

void CTrigDlg::ReloadCount() {
    GuardedCall([&] { count_->SetText(Text(Instrument()->GetTrigCount())); });
}

void CTrigDlg::ReloadFocusedField() {
    QWidget* focus = focusWidget();  // also while the window is inactive
    if (focus == timerEdit_) ReloadTimer();
    if (focus == countEdit_) ReloadCount();
}

void CTrigDlg::LoseFocus(QLineEdit* field) {
    // The cursor on the apply button means that button is being clicked: it
    // applies the typed text, which must not be reloaded first.
    if (field == timerEdit_ && !CursorOver(applyTimer_)) ReloadTimer();
    if (field == countEdit_ && !CursorOver(applyCount_)) ReloadCount();
}

void CTrigDlg::mousePressEvent(QMouseEvent* event) {
    // The selectors take their own presses and signal Pressed; this is a press
    // on the panel itself (or on a disabled selector).
    if (event->button() == Qt::LeftButton) ReloadFocusedField();
    CPanelDlg::mousePressEvent(event);
}

void CTrigDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();  // also while the window is inactive
        if (focus == timerEdit_) ApplyTimer();
        if (focus == countEdit_) ApplyCount();
        return;
    }
    CPanelDlg::keyPressEvent(event);
}

bool CTrigDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == timerEdit_ || watched == countEdit_)
        return FieldEvent(static_cast<QLineEdit*>(watched), event);
    return CPanelDlg::eventFilter(watched, event);
}

bool CTrigDlg::FieldEvent(QLineEdit* field, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusOut:
            if (!movingFocus_ && MovesWithinPanel(static_cast<QFocusEvent*>(event)->reason()))
                LoseFocus(field);
            return false;
        case QEvent::FocusIn: {
            // Alt held as the field gains the focus (coming back to the window,
            // say): the field is reloaded and given up. Its own access key is
            // the exception, or that key could never reach the field.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ShortcutFocusReason ||
                !(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier))
                return false;
            movingFocus_ = true;
            LoseFocus(field);
            setFocus(Qt::OtherFocusReason);
            movingFocus_ = false;
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // Up and Down work the field's arrows: a step on each press (and
            // repeat), the end of the scroll when the key is let go.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
            const auto step = field == timerEdit_ ? &CTrigDlg::TimerStep : &CTrigDlg::CountStep;
            if (event->type() == QEvent::KeyPress)
                (this->*step)(key->key() == Qt::Key_Up ? CStepArrows::kLineUp
                                                       : CStepArrows::kLineDown);
            else if (!key->isAutoRepeat())
                (this->*step)(CStepArrows::kEndScroll);
            return true;
        }
        default:
            return false;
    }
}
