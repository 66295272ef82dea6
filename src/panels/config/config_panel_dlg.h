// The base of the channel configuration panels' dialogs: the title line, the
// channel selection sub-panel on the left, the value controls on the right.
// Each value control sends its operation for the selected channels the moment
// the operator uses it (SendNow); "Send All" sends every control that holds a
// value (SendAllValues). On every tick the update step collects the
// sub-panel's events and enables the value controls while channels are
// selected. While a configuration panel is shown, Synchronize is unavailable.
//
// A derived dialog builds its controls in its constructor with the helpers
// below (dialog-unit rectangles relative to the dialog, whatever box the
// control sits in), restores them from its panel object in RestoreValues and
// sends them in SendAllValues. Access keys: the sub-panel takes M, N, O, F,
// C and the digits 0, 3-9; the main window's menus take S, P and H.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/panel_dlg.h"
#include "panels/config/radio_group.h"

class CChanSelDlg;
class CConfigPanelObj;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class CConfigPanelDlg : public CPanelDlg {
    Q_OBJECT

public:
    // The sub-panel's frame: left of the value controls, under the title.
    static constexpr int kFrameX = 4;
    static constexpr int kFrameY = 24;
    // Where the value controls start, right of the frame.
    static constexpr int kValuesX = 132;

    CConfigPanelDlg(const char* objectName, int width, int height, CConfigPanelObj* panel,
                    QWidget* parent = nullptr);
    ~CConfigPanelDlg() override;

    // Runs once the dialog is placed in the main window: fits the main window
    // to the dialog, takes Synchronize, builds the sub-panel from the panel's
    // selection and restores every value control.
    void OnInitDialog();
    // On every tick: collects one sub-panel event and enables or disables the
    // value controls by the selection count.
    void UpdateStep();
    // "Send All": one attempt over every control that holds a value, stopped
    // and reported once at the first failure; no control is cleared.
    void SendAll();

    CChanSelDlg* ChanSel() const { return chanSel_.get(); }
    bool ControlsEnabled() const { return controlsEnabled_; }

protected:
    using SendOp = std::function<void(CInstrObj& instrument, const char* list)>;

    // Puts every value control back as the panel object saved it.
    virtual void RestoreValues() = 0;
    // Sends, in the panel's order, each control that holds a value (the
    // channel list is never null). A failure throws on to SendAll.
    virtual void SendAllValues(CInstrObj& instrument, const char* list) = 0;
    // The Enter key pressed outside the sub-panel; nothing by default.
    virtual void EnterKeyAction() {}
    // After the enabling on every update step, with the selection count.
    virtual void SelectionCounted(int /*count*/) {}

    // The immediate send of a value control: send(instrument, list) for the
    // sub-panel's channel list. With nothing selected it shows message 120
    // and calls clear() instead; a failure is reported, then clear() runs.
    // True when the operation went through.
    bool SendNow(const SendOp& send, const std::function<void()>& clear);
    // The sub-panel's channel list, or null when nothing is selected.
    const char* ChannelList();
    // Message 120: nothing is selected, nothing is sent.
    static void ShowNoChannels();

    // Building. Rectangles are dialog units relative to the dialog; parent is
    // the box the control sits in (null: the dialog).
    QGroupBox* AddGroup(QWidget* parent, const char* title, int id, int x, int y, int width,
                        int height);
    // A group box of radio buttons, each given its text and id, laid out in
    // rows of columns buttons.
    CRadioGroup* AddRadioGroup(QWidget* parent, const char* title, int id, int x, int y, int width,
                               int height, std::initializer_list<const char*> texts,
                               std::initializer_list<int> ids, int columns);
    // A list under its label (the label is its buddy): pick-only, or editable
    // when the operator may type a value. The list is 12 units high.
    QComboBox* AddList(QWidget* parent, const char* label, int labelId, int id, int x, int y,
                       int labelWidth, int width, std::initializer_list<const char*> items,
                       bool editable);
    // A text field right of its label (the label is its buddy), 12 units high.
    QLineEdit* AddField(QWidget* parent, const char* label, int labelId, int id, int x, int y,
                        int labelWidth, int width);
    // A text field under its label (the label is its buddy), for labels too
    // long to share a row: the label 8 units high at y, the field 12 high
    // under it.
    QLineEdit* AddFieldBelow(QWidget* parent, const char* label, int labelId, int id, int x, int y,
                             int labelWidth, int width);
    // "Send All" at the rectangle.
    QPushButton* AddSendAll(int x, int y, int width, int height);
    // The update step enables these while channels are selected.
    void EnableWithSelection(std::initializer_list<QWidget*> controls);
    void EnableWithSelection(const CRadioGroup* group);

    template <typename T>
    T* PlaceIn(QWidget* parent, T* widget, int id, int x, int y, int width, int height) {
        Placed(widget, id, InParent(parent, x, y, width, height));
        return widget;
    }

    // Whether the keyboard focus is in control (a list's edit field counts).
    bool HasFocus(const QWidget* control) const;

    // Clearing after no selection or a failure: no button checked, no list
    // item chosen, no text; the saved value to match.
    static void Clear(CRadioGroup* group, int& saved);
    static void ClearPosition(QComboBox* list, int& saved);
    static void ClearText(QComboBox* list, std::string& saved);
    static void ClearText(QLineEdit* field, std::string& saved);
    // Restoring: the saved item (by text or position) or none; an editable
    // list shows a typed text that is not an item as it was typed.
    static void RestoreText(QComboBox* list, const std::string& saved);
    static void RestorePosition(QComboBox* list, int saved);
    // The control's text as 8-bit characters.
    static std::string Text(const QComboBox* list);
    static std::string Text(const QLineEdit* field);

    // A number text as sent: read with ParseEngValue in kind and written with
    // format ("%.3g", "%g"). A text that is no number is sent as typed when
    // keepWords (keywords such as MIN and MAX), else as the 0 it reads as.
    static std::string NumberArgument(const std::string& text, int kind, const char* format,
                                      bool keepWords);
    // The converted argument of a field whose text must be a number: false,
    // after a message naming the field, when the text does not start with
    // one; nothing is to be sent then (the 0 it reads as is a valid setting).
    static bool ConvertedArgument(const std::string& text, int kind, const char* format,
                                  const char* field, std::string& argument);

    void keyPressEvent(QKeyEvent* event) override;
    // A list sends on every item it moves to: the wheel moves it only while
    // it has the focus, never as the pointer passes over it.
    bool eventFilter(QObject* watched, QEvent* event) override;

    CConfigPanelObj* panel_;

private:
    QRect InParent(QWidget* parent, int x, int y, int width, int height) const;

    QGroupBox* frame_ = nullptr;
    std::unique_ptr<CChanSelDlg> chanSel_;
    std::vector<std::unique_ptr<CRadioGroup>> groups_;
    std::vector<QWidget*> selectionControls_;
    bool controlsEnabled_ = false;
};
