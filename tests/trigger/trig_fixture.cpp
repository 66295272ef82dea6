/*
 * Runs the trigger panel inside the started program for the tests built on it. OpenPanel sets dlg,
 * which the click helpers, Background and State rely on, so it comes first. Clicks are given in
 * the panel's coordinates, mapped to the main window and followed by event processing, so a queued
 * choice has been handled when a helper returns.
 */
#include "trig_fixture.h"

#include <QLineEdit>
#include <QTest>

#include <ostream>

#include "resources/app_ids.h"

void TrigFixture::SetUp() {
    previousClock_ = SetSelectorClock({[this] { return now; }, [this](uint32_t ms) { now += ms; }});
    previousMover_ = SetCursorMover([](const QPoint&) {});
}

void TrigFixture::TearDown() {
    // The base class goes down first, so whatever still runs meanwhile uses the test's clock and
    // cursor and not the restored ones.
    AppFixture::TearDown();
    SetSelectorClock(previousClock_);
    SetCursorMover(previousMover_);
}

void TrigFixture::OpenPanel() {
    Wnd()->StopTickTimer();
    dlg = qobject_cast<CTrigDlg*>(ShowPanel(kIdmTrigger));
    ASSERT_NE(dlg, nullptr);
    Wnd()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Wnd()));
}

void TrigFixture::ClickAt(const QPoint& dialogPoint) {
    QWindow* window = Wnd()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = dlg->mapTo(Wnd(), dialogPoint);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

void TrigFixture::ChooseOnKnob(CRotarySelector* knob, int i) {
    ClickAt(knob->LabelRect(i).center());
}

void TrigFixture::ChooseOnSwitch(CSlideSwitch* line, int i) {
    // Right of the scale, at the tick's height: never on the lever.
    ClickAt(QPoint(line->TickColumn() + 12, line->TickYs()[static_cast<size_t>(i)]));
}

QPoint TrigFixture::Background() const {
    // Between the trigger line switch and the arm knob.
    return QPoint((dlg->TrigLine()->Right() + dlg->ArmKnob()->Left()) / 2,
                  dlg->ArmKnob()->Top() + 40);
}

QLineEdit* TrigFixture::Field(int id) const { return Control<QLineEdit>(id); }

std::string TrigFixture::FieldText(int id) const {
    QLineEdit* field = Field(id);
    // The marker makes a comparison fail with a readable text where the field does not exist.
    return field ? field->text().toStdString() : "<missing>";
}

void TrigFixture::FocusField(int id) {
    Field(id)->setFocus(Qt::OtherFocusReason);
    // Cleared after the move, because the field that loses the focus may reload and send a query.
    instr.ClearSent();
}

bool Selectors::operator==(const Selectors& o) const {
    return trigPos == o.trigPos && lineOn == o.lineOn && linePos == o.linePos && armOn == o.armOn &&
           armPos == o.armPos && armLineOn == o.armLineOn && armLinePos == o.armLinePos;
}

Selectors TrigFixture::State() const {
    return {dlg->TrigKnob()->GetSelection(), dlg->TrigLine()->IsEnabled(),
            dlg->TrigLine()->GetSelection(), dlg->ArmKnob()->IsEnabled(),
            dlg->ArmKnob()->GetSelection(),  dlg->ArmLine()->IsEnabled(),
            dlg->ArmLine()->GetSelection()};
}

// GoogleTest prints the two sides of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& out, const Selectors& s) {
    return out << "{trig " << s.trigPos << ", line " << (s.lineOn ? "on " : "off ") << s.linePos
               << ", arm " << (s.armOn ? "on " : "off ") << s.armPos << ", arm line "
               << (s.armLineOn ? "on " : "off ") << s.armLinePos << "}";
}
