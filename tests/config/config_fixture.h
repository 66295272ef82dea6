// The configuration panels in the started program: shown by their menu
// commands, the ticks driven by the test, channels chosen in the sub-panel,
// list items picked and fields typed into as the operator does.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <string>

#include "app_fixture.h"
#include "common/chan_sel_dlg.h"
#include "panels/config/config_panel_dlg.h"
#include "resources/app_ids.h"
#include "resources/chan_sel_ids.h"
#include "resources/config_ids.h"
#include "resources/string_table.h"

class ConfigFixture : public AppFixture {
protected:
    static constexpr const char* kNoChannels = "No channels have been selected.  Command not sent.";

    void Started() override { Wnd()->StopTickTimer(); }
    // A failure's report starts timer 1 again; the test drives the ticks.
    void Reported() { Wnd()->StopTickTimer(); }

    CConfigPanelDlg* Show(int menuCommand) {
        return qobject_cast<CConfigPanelDlg*>(ShowPanel(menuCommand));
    }
    CConfigPanelDlg* Dlg() const { return qobject_cast<CConfigPanelDlg*>(Panel()); }
    // Enough ticks for the sub-panel's queue to empty (three slots).
    void Ticks(int count = 3) {
        for (int i = 0; i < count; ++i) Wnd()->OnTick();
    }
    // Checks or unchecks the box at position k (0..7) of the bank shown.
    void ClickChannel(int k) { Click(ChanSelDlgIds::CheckBoxId(k)); }
    // Starts over instr, shows the panel and selects channel 100.
    void StartWithChannel100(int menuCommand) {
        Start();
        ASSERT_NE(Show(menuCommand), nullptr);
        ClickChannel(0);
        Ticks();
        instr.ClearSent();
    }

    QComboBox* List(int id) const { return Control<QComboBox>(id); }
    QRadioButton* Radio(int id) const { return Control<QRadioButton>(id); }
    // Picks the item with text from the list, as its drop-down does.
    void Pick(int id, const char* text) {
        QComboBox* list = List(id);
        ASSERT_NE(list, nullptr) << "no list " << id;
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << "no item " << text;
        ASSERT_TRUE(list->isEnabled()) << "list " << id << " is disabled";
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // Types text into an editable list and presses Enter there.
    void TypeEnter(int id, const char* text) {
        QComboBox* list = List(id);
        ASSERT_NE(list, nullptr) << "no list " << id;
        ASSERT_TRUE(list->isEditable());
        ASSERT_TRUE(list->isEnabled()) << "list " << id << " is disabled";
        list->lineEdit()->setFocus();
        list->lineEdit()->clear();
        QTest::keyClicks(list->lineEdit(), text);
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    }
    std::string ListText(int id) const { return List(id)->currentText().toStdString(); }
    bool IsChecked(int id) const { return Radio(id)->isChecked(); }
};
