// The trigger panel's child dialog (dialog 109): the trigger model drawn as two
// knobs and two TTL line switches, the trigger timer and the trigger count.
// Every change goes to the instrument at once; what the panel shows is read
// from the instrument when it is shown and on Synchronize.
#pragma once

#include <memory>
#include <string>

#include "app/panel_dlg.h"
#include "panels/trigger/value_field.h"

class CRotarySelector;
class CSlideSwitch;
class CStepArrows;
class CTrigObj;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CTrigDlg : public CPanelDlg {
    Q_OBJECT

public:
    // What each selector's choice carries (the first user message number
    // plus 100 to 103).
    static constexpr int kUmTrigSource = 0x464;
    static constexpr int kUmTrigLine = 0x465;
    static constexpr int kUmArmSource = 0x466;
    static constexpr int kUmArmLine = 0x467;
    // Knob positions the enable rules look at.
    static constexpr int kTtltPosition = 0;
    static constexpr int kTimerPosition = 4;

    explicit CTrigDlg(CTrigObj* panel, QWidget* parent = nullptr);
    ~CTrigDlg() override;

    // Reads the instrument into the controls, once the dialog is placed.
    void OnInitDialog();
    // Reads the instrument again (Synchronize, and after Reset).
    void Refresh();

    CRotarySelector* TrigKnob() const { return trigKnob_; }
    CSlideSwitch* TrigLine() const { return trigLine_; }
    CRotarySelector* ArmKnob() const { return armKnob_; }
    CSlideSwitch* ArmLine() const { return armLine_; }
    CValueField& TimerField() const { return *timer_; }
    CValueField& CountField() const { return *count_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct FieldRow {
        QLineEdit* edit;
        CStepArrows* arrows;
        QPushButton* apply;
    };
    FieldRow AddFieldRow(QWidget* group, const char* label, int editId, int arrowsId, int applyId);
    void BuildSelectors();
    void BuildTimerGroup();
    void BuildCountGroup();
    void AddAccessKey(int key, QWidget* target);

    // A TTLT source with a line 0..7: the knob at TTLT, its line switch
    // enabled on the line. False, with nothing changed, for any other line.
    bool ShowTtlLine(const std::string& source, CRotarySelector* knob, CSlideSwitch* line);
    void ShowTimerMode();

    // The selectors' choices.
    void OnChosen(int message);
    void OnTrigSource();
    void OnTrigLine();
    void OnArmSource();
    void OnArmLine();
    void ApplyEnableRules();

    void ApplyTimer();
    void ApplyCount();
    void TimerStep(int code);
    void CountStep(int code);
    void SetTimerMode(const char* mode);
    void OnTimerTextChanged();
    void OnCountTextChanged();

    // The field reloads: the press on the panel reloads the focused field;
    // a field that loses the focus reloads unless the cursor is on its apply
    // button.
    void ReloadFocusedField();
    void ReloadTimer();
    void ReloadCount();
    void LoseFocus(QLineEdit* field);
    bool FieldEvent(QLineEdit* field, QEvent* event);

    CTrigObj* panel_;
    CSlideSwitch* trigLine_ = nullptr;
    CRotarySelector* trigKnob_ = nullptr;
    CRotarySelector* armKnob_ = nullptr;
    CSlideSwitch* armLine_ = nullptr;
    QLineEdit* timerEdit_ = nullptr;
    QLineEdit* countEdit_ = nullptr;
    std::unique_ptr<CValueField> timer_, count_;
    QPushButton* applyTimer_ = nullptr;
    QPushButton* applyCount_ = nullptr;
    QPushButton* infinity_ = nullptr;
    QRadioButton* asyn_ = nullptr;
    QRadioButton* sync_ = nullptr;
    bool movingFocus_ = false;  // the Alt rule's own focus move reloads nothing more
};
