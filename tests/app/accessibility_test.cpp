// Every panel as a screen reader or a GUI test robot finds it through the
// accessibility tree: names and roles, the drawn selectors worked through
// their values, the readings grids read as tables, and the accessible action
// of a radio button or check box sending what a click sends.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <set>

#include "accessible_tree.h"
#include "app/panel_table.h"
#include "app/select_instr_dlg.h"
#include "app_fixture.h"
#include "instrument/emul_instr_obj.h"
#include "panels/measure/pan1_obj.h"
#include "panels/trigger/drawn_selector.h"
#include "platform/tick_count.h"
#include "resources/alg_ids.h"
#include "resources/app_ids.h"
#include "resources/chan_sel_ids.h"
#include "resources/config_ids.h"
#include "resources/measure_ids.h"
#include "resources/trigger_ids.h"

namespace {

using Role = QAccessible::Role;
using Ids = std::vector<int>;

// FindNode looks a control up by its resource id written as decimal text, so id 105 is searched
// for as "105".
std::string Id(int id) { return std::to_string(id); }

// The roles of controls the operator works: each needs a name.
bool Operated(Role role) {
    // Built once, on the first call. StaticText is left out on purpose, because a text that is
    // empty has an empty name: the response line of the main panel has none until a command has
    // been answered.
    static const std::set<Role> roles = {QAccessible::EditableText, QAccessible::ComboBox,
                                         QAccessible::Button,       QAccessible::CheckBox,
                                         QAccessible::RadioButton,  QAccessible::Slider,
                                         QAccessible::Dial,         QAccessible::SpinBox,
                                         QAccessible::Table,        QAccessible::List};
    return roles.count(role) > 0;
}

// Whether the tree relates a label with this text to iface.
bool LabelledBy(QAccessibleInterface* iface, const std::string& label) {
    // Asks only for the relations in which the other object labels this one. The label's whole
    // text has to match, colon included, so "Response" would not match "Response:".
    for (const auto& relation : iface->relations(QAccessible::Label))
        if (relation.first->text(QAccessible::Name).toStdString() == label) return true;
    return false;
}

// Open returns a list of nodes taken at that moment, while Of, Table and CellNames look the
// controls up again on each call. Use the latter after a step that changes the panel, since the
// list from Open keeps the names and values it was built with.
class AccessibilityTest : public AppFixture {
protected:
    // Shows the panel and paints it, as the screen shows it.
    std::vector<AccessibleNode> Open(int menuCommand) {
        // An ASSERT macro returns without a value and so cannot stand in a function that returns a
        // list. The failure is recorded with EXPECT instead, and the empty list gives the caller
        // nothing to walk.
        QDialog* panel = ShowPanel(menuCommand);
        EXPECT_NE(panel, nullptr) << menuCommand;
        if (!panel) return {};
        // Rendering into a pixmap makes the panel paint at once instead of waiting for a paint
        // event. The picture itself is thrown away.
        panel->grab();
        return AccessibleTree(panel);
    }
    QAccessibleInterface* Of(int id) const { return AccessibleOf(Control<QWidget>(id)); }
    // The readings table of the panel shown (its cells follow it in the tree).
    QAccessibleInterface* Table() const {
        // The first table in tree order is taken, so this fits panels with one grid. A panel
        // without a grid gives nullptr, which CellNames turns into an empty list.
        for (const AccessibleNode& node : AccessibleTree(Panel()))
            if (node.role == QAccessible::Table) return node.iface;
        return nullptr;
    }
    // Reads the grid row by row, left to right, so in a grid of five columns the cell at row 1,
    // column 4 is entry 1 * 5 + 4 = 9. A missing table gives a list of length 0, which cannot pass
    // for a blank grid: that gives one empty string for each cell.
    std::vector<std::string> CellNames() const {
        std::vector<std::string> names;
        QAccessibleTableInterface* table = Table() ? Table()->tableInterface() : nullptr;
        if (!table) return names;
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                names.push_back(table->cellAt(row, column)->text(QAccessible::Name).toStdString());
        return names;
    }
    // Lets the selectors' queued choices arrive.
    static void Settle() { QCoreApplication::processEvents(); }
};

// Driven by PanelTable, so a panel added to that table is checked here without a change to the
// test. The trace carries the row's key, because the same control id or role in a failure message
// would not tell which panel it came from.
TEST_F(AccessibilityTest, EveryControlOfEveryPanelHasANameAndNoneIsAFiller) {
    Start();
    for (const PanelRow& row : PanelTable()) {
        SCOPED_TRACE(row.key);
        for (const AccessibleNode& node : Open(row.command)) {
            // Hidden controls cannot be reached by the operator, so a missing name on one of them
            // is no failure.
            if (!node.visible) continue;
            const std::string where = node.objectName + " " + RoleName(node.role);
            if (Operated(node.role)) {
                EXPECT_FALSE(node.name.empty()) << where;
            }
            // A filler that takes the focus is a control the reader cannot tell.
            if (node.focusable) {
                // Client is the role Qt reports for a plain widget that has no accessible
                // interface of its own kind. A custom drawn control that takes the focus therefore
                // needs an interface that gives it a real role.
                EXPECT_NE(node.role, QAccessible::Client) << where << " " << node.name;
            }
        }
    }
}

TEST_F(AccessibilityTest, NamesAndRolesAreTheLabelsAndTextsShown) {
    // One control and what the tree must say about it. An empty value or label means that this
    // part is not compared, so a row cannot demand that a value is empty. An empty name is
    // compared like the others, as the response line's row does.
    struct NodeCase {
        int menu;
        int id;
        Role role;
        std::string name;
        std::string value;
        std::string label = "";  // the label the tree relates to it
    };
    // Rows of one panel stand together because the loop opens a panel whenever the menu command
    // differs from the row before. The texts are compared character for character, including
    // double and trailing blanks.
    const std::vector<NodeCase> cases = {
        {kIdmMainPanel, Pan1DlgIds::kScanList, QAccessible::EditableText,
         "Enter scan list channels:", "", "Enter scan list channels:"},
        {kIdmMainPanel, Pan1DlgIds::kBase, QAccessible::EditableText,
         "Enter CVT base channel (10 - 502):", "10"},
        {kIdmMainPanel, Pan1DlgIds::kCommand, QAccessible::EditableText, "Enter command:", ""},
        {kIdmMainPanel, Pan1DlgIds::kActiveLamp, QAccessible::Button, "Active", ""},
        {kIdmMainPanel, Pan1DlgIds::kTakeReading, QAccessible::Button, "Take Reading", ""},
        {kIdmMainPanel, Pan1DlgIds::kTitle, QAccessible::StaticText,
         "Trevalk K5830 Remote Channel Multi-function DAC", ""},
        {kIdmMainPanel, Pan1DlgIds::kCvtCaption, QAccessible::StaticText,
         "CVT for channels 10-19:", ""},
        {kIdmMainPanel, Pan1DlgIds::kResponse, QAccessible::StaticText, "", "", "Response:"},
        {kIdmMainPanel, Pan1DlgIds::kActiveLamp, QAccessible::Button, "Active", "", "Active"},
        {kIdmStatus, StatDlgIds::kReadErrorQueue, QAccessible::Button, "Read Error Queue", ""},
        {kIdmStatus, StatDlgIds::kReadStatus, QAccessible::Button, "Read Staus", ""},
        {kIdmStatus, StatDlgIds::kStatusByte, QAccessible::StaticText, "0", "", "Status Byte"},
        {kIdmStatus, StatDlgIds::kBitSetup, QAccessible::StaticText, "0", "", "Setup"},
        {kIdmTrigger, TrigDlgIds::kTitle, QAccessible::StaticText, "Trigger/Arm Panel", ""},
        {kIdmTrigger, TrigDlgIds::kTrigSourceFrame, QAccessible::Dial, "Trig Source", "HOLD"},
        {kIdmTrigger, TrigDlgIds::kTrigLineFrame, QAccessible::Slider, "Trig TTLT Src", "TTLT 0"},
        {kIdmTrigger, TrigDlgIds::kArmSourceFrame, QAccessible::Dial, "Arm Source", "TTLT"},
        {kIdmTrigger, TrigDlgIds::kArmLineFrame, QAccessible::Slider, "Arm TTLT src", "TTLT 0"},
        {kIdmTrigger, TrigDlgIds::kTimer, QAccessible::EditableText, "Interval:", "5 "},
        {kIdmTrigger, TrigDlgIds::kCount, QAccessible::EditableText, "Count:", "3"},
        {kIdmTrigger, TrigDlgIds::kAsyn, QAccessible::RadioButton, "ASYN", ""},
        {kIdmTrigger, TrigDlgIds::kSync, QAccessible::RadioButton, "SYNC", ""},
        {kIdmTrigger, TrigDlgIds::kInfinity, QAccessible::Button, "Infinity", ""},
        {kIdmScpMap, ConfDlgIds::kHeading, QAccessible::StaticText,
         "Signal Conditioning Plug-on map", ""},
        // A list's name is its text on this desktop; a reader finds the label by relation.
        {kIdmInputOutput, IoDlgIds::kGain, QAccessible::ComboBox, ":GAIN:", "", ":GAIN:"},
        {kIdmInputOutput, IoDlgIds::kLowWagner, QAccessible::RadioButton, "WAGNER", ""},
        {kIdmInputOutput, ChanSelDlgIds::CheckBoxId(0), QAccessible::CheckBox, "Ch: 100", ""},
        {kIdmInputOutput, ChanSelDlgIds::kMultiple, QAccessible::RadioButton, "Multiple channels",
         ""},
        {kIdmInputOutput, ConfigPanelDlgIds::kSendAll, QAccessible::Button, "Send All", ""},
        {kIdmAlgorithm, AlgDlgIds::kEditor, QAccessible::EditableText, "Algorithm Editor", ""},
        {kIdmFifo, FifoDlgIds::kFirstShown, QAccessible::EditableText,
         "Enter first reading to display:", "1"},
        {kIdmFifo, FifoDlgIds::kReadFifo, QAccessible::Button, "Read Fifo", ""},
        {kIdmFifo, FifoDlgIds::kCaption, QAccessible::StaticText,
         "Fifo elements 1 through 20 :", ""},
        {kIdmFifo, FifoDlgIds::kReadCount, QAccessible::StaticText, "Read from Fifo:  0", ""},
        {kIdmFifo, FifoDlgIds::kRemainingCount, QAccessible::StaticText, "Remaining in Fifo:  0  ",
         ""},
    };
    // The replies are set before the program starts, so they are in place when the trigger panel
    // asks for them. They come back in the rows above: HOLD as the value of the "Trig Source"
    // dial, 0.005 as the interval "5 " and 3 as the count.
    instr.Answer("TRIG:SOUR?", "HOLD");
    instr.Answer("TRIG:TIMER?", "0.005");
    instr.Answer("TRIG:COUNT?", "3");
    Start();
    // Zero stands for "no panel opened yet", which makes the first row open its panel. This relies
    // on no menu command being 0.
    int shown = 0;
    std::vector<AccessibleNode> tree;
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The assignment inside the call records the panel now shown. The tree is replaced in the
        // same step, so the nodes used below belong to that panel and not to the one before.
        if (c.menu != shown) tree = Open(shown = c.menu);
        const AccessibleNode* node = FindNode(tree, Id(c.id));
        // Has to stop the test, since the node is dereferenced in the lines that follow.
        ASSERT_NE(node, nullptr);
        // Comparing the role names instead of the enum values makes a failure print words rather
        // than numbers.
        EXPECT_EQ(RoleName(node->role), RoleName(c.role));
        EXPECT_EQ(node->name, c.name);
        if (!c.value.empty()) {
            EXPECT_EQ(node->value, c.value);
        }
        if (c.label.empty()) continue;
        EXPECT_TRUE(LabelledBy(node->iface, c.label)) << c.label;
    }
}

// All rows work on one open panel, and each starts from the state the row before left behind.
// Moving, adding or removing a row changes what the later ones must expect.
TEST_F(AccessibilityTest, ASelectorMovedThroughItsValueSendsWhatTheOperatorsChoiceSends) {
    // The commands sent, the position and the text are those after the move. For a refused move
    // the list of commands is empty and the position and text are the old ones.
    struct ValueCase {
        const char* what;
        int id;
        std::function<void(QAccessibleInterface*)> move;
        Lines sent;
        int position;
        std::string valueText;
    };
    // Makes the step that a screen reader performs when it writes a value directly. The inner
    // lambda returns nothing, as ASSERT requires.
    auto setValue = [](int value) {
        return [value](QAccessibleInterface* iface) {
            ASSERT_NE(iface->valueInterface(), nullptr);
            iface->valueInterface()->setCurrentValue(value);
        };
    };
    // Makes the step that presses one of the control's named actions. The name must also be listed
    // by the control, because a reader offers only the actions it finds in that list.
    auto action = [](const QString& name) {
        return [name](QAccessibleInterface* iface) {
            ASSERT_NE(iface->actionInterface(), nullptr);
            EXPECT_TRUE(iface->actionInterface()->actionNames().contains(name));
            iface->actionInterface()->doAction(name);
        };
    };
    // The trigger knob goes from HOLD to 6, stays at 6, then wraps from its last position 6 to 0
    // and sends TTLT0 because its line switch is at 0. That switch then goes to 4, down to 3, and
    // stays at 3 when asked for 8, since its highest position is 7. Position numbers belong to one
    // selector only: 4 is Timer on the trigger knob but EXT on the arm knob.
    const std::vector<ValueCase> cases = {
        {"knob set to BUS",
         TrigDlgIds::kTrigSourceFrame,
         setValue(6),
         {"cmd TRIG:SOUR BUS"},
         6,
         "BUS"},
        {"knob set to where it is: sent again, as a click on it",
         TrigDlgIds::kTrigSourceFrame,
         setValue(6),
         {"cmd TRIG:SOUR BUS"},
         6,
         "BUS"},
        {"knob increased past its last position wraps to TTLT with its line",
         TrigDlgIds::kTrigSourceFrame,
         action(QAccessibleActionInterface::increaseAction()),
         {"cmd TRIG:SOUR TTLT0"},
         0,
         "TTLT"},
        {"line switch set to line 4",
         TrigDlgIds::kTrigLineFrame,
         setValue(4),
         {"cmd TRIG:SOUR TTLT4"},
         4,
         "TTL T4"},
        {"line switch decreased",
         TrigDlgIds::kTrigLineFrame,
         action(QAccessibleActionInterface::decreaseAction()),
         {"cmd TRIG:SOUR TTLT3"},
         3,
         "TTLT 3"},
        {"a position the switch does not have is refused",
         TrigDlgIds::kTrigLineFrame,
         setValue(8),
         {},
         3,
         "TTLT 3"},
        {"knob set to Timer: the arm source follows",
         TrigDlgIds::kTrigSourceFrame,
         setValue(4),
         {"cmd TRIG:SOUR TIM", "cmd ARM:SOUR TTLT0"},
         4,
         "Timer"},
        {"arm knob set to EXT",
         TrigDlgIds::kArmSourceFrame,
         setValue(4),
         {"cmd ARM:SOUR EXT"},
         4,
         "EXT"},
        {"the arm line switch, disabled off TTLT, refuses",
         TrigDlgIds::kArmLineFrame,
         setValue(2),
         {},
         0,
         "TTLT 0"},
    };
    // Starts the knob on HOLD, away from BUS, so that the first row is a real change and the
    // second is the one that repeats a position.
    instr.Answer("TRIG:SOUR?", "HOLD");
    Start();
    Open(kIdmTrigger);
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.what);
        QAccessibleInterface* iface = Of(c.id);
        ASSERT_NE(iface, nullptr);
        // Drops what the start, the opening of the panel and the earlier rows have sent, so that
        // the comparison sees this move alone.
        instr.ClearSent();
        c.move(iface);
        // Must come between the move and the checks. The choice is queued, so before the events
        // are processed its command would not yet be among those sent.
        Settle();
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(iface->valueInterface()->currentValue().toInt(), c.position);
        // Asks the widget as well as its accessible interface, so an interface that merely echoed
        // the number written to it would fail.
        EXPECT_EQ(qobject_cast<CDrawnSelector*>(Control<QWidget>(c.id))->GetSelection(),
                  c.position);
        EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), c.valueText);
        // The description repeats the value's text, so a tool that reads only descriptions still
        // hears the position.
        EXPECT_EQ(iface->text(QAccessible::Description).toStdString(), c.valueText);
    }
    // Checked once for all rows: neither the position out of range nor the disabled switch may
    // raise a message box when it refuses.
    EXPECT_TRUE(Messages().empty());
}

// Positions count from 0, so the maximum is one less than the number of positions: 6 means seven
// on the trigger knob, 7 means eight on a line switch, and 5 means six on the arm knob.
TEST_F(AccessibilityTest, ASelectorHasItsPositionsAsItsRange) {
    instr.Answer("TRIG:SOUR?", "TIM");
    Start();
    Open(kIdmTrigger);
    const struct {
        int id;
        int maximum;
    } cases[] = {{TrigDlgIds::kTrigSourceFrame, 6},
                 {TrigDlgIds::kTrigLineFrame, 7},
                 {TrigDlgIds::kArmSourceFrame, 5},
                 {TrigDlgIds::kArmLineFrame, 7}};
    for (const auto& c : cases) {
        QAccessibleValueInterface* value = Of(c.id)->valueInterface();
        ASSERT_NE(value, nullptr) << c.id;
        EXPECT_EQ(value->minimumValue().toInt(), 0) << c.id;
        EXPECT_EQ(value->maximumValue().toInt(), c.maximum) << c.id;
        // With a step of 1 a reader that moves by the smallest step lands on each position and
        // skips none.
        EXPECT_EQ(value->minimumStepSize().toInt(), 1) << c.id;
    }
}

TEST_F(AccessibilityTest, TheCvtGridReadsWhatItDraws) {
    Start();
    // From here on ticks come only from the call to OnTick below. A tick from the running timer
    // could fill the cells before they are checked as blank, or add a second read to the count.
    Wnd()->StopTickTimer();
    Open(kIdmMainPanel);
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    // Two rows of five make the ten cells that the blank list and the readings are compared with.
    EXPECT_EQ(table->tableInterface()->rowCount(), 2);
    EXPECT_EQ(table->tableInterface()->columnCount(), 5);
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), "CVT for channels 10-19:");
    EXPECT_EQ(CellNames(), Lines(10, ""));  // blank until the first reading

    QTest::mouseClick(Control<QAbstractButton>(Pan1DlgIds::kTakeReading), Qt::LeftButton);
    auto* panel = qobject_cast<CPan1Obj*>(App()->mainPanel);
    // Moves the recorded start 1000 ms into the past in place of a wait. Without this the tick
    // that follows at once would still fall within the guard and take no reading.
    panel->lastStartTick = GetTickCount() - 1000;  // past the guard after the start
    Wnd()->OnTick();
    // Exactly one read is allowed for the click and the tick together. The test stops here if
    // there was none, as the cells would then have nothing to show.
    ASSERT_EQ(instr.Count("readCVT 10 10"), 1);
    // CVT element e reads e + 0.5, shown with %g.
    const Lines readings = {"10.5", "11.5", "12.5", "13.5", "14.5",
                            "15.5", "16.5", "17.5", "18.5", "19.5"};
    // The base is 10, so the first cell is element 10 with 10 + 0.5 = 10.5 and the tenth is
    // element 19 with 19.5.
    EXPECT_EQ(CellNames(), readings);

    // Cells lie where the grid draws them.
    QAccessibleInterface* first = table->tableInterface()->cellAt(0, 0);
    QAccessibleInterface* last = table->tableInterface()->cellAt(1, 4);
    EXPECT_TRUE(table->rect().contains(first->rect()));
    EXPECT_TRUE(table->rect().contains(last->rect()));
    // Both rect and childAt work in screen coordinates, so the centre of a cell can be passed back
    // unchanged. The pointers are compared, so the table must hand out the same interface for a
    // cell each time and not a new one for each query.
    EXPECT_EQ(table->childAt(last->rect().center().x(), last->rect().center().y()), last);
    // The cell's own indexes must undo cellAt, which was asked for row 1, column 4.
    EXPECT_EQ(last->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(last->tableCellInterface()->columnIndex(), 4);

    // A new base blanks the cells, and the table's name follows the caption.
    auto* base = Control<QLineEdit>(Pan1DlgIds::kBase);
    base->setFocus();
    Enter(Pan1DlgIds::kBase, "20");
    Panel()->grab();
    // The interface was fetched before the base changed and is still used here, so the name has to
    // be read from the caption at the time of the query. Ten cells from base 20 run to 29.
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), "CVT for channels 20-29:");
    EXPECT_EQ(CellNames(), Lines(10, ""));
}

// Runs on the emulated instrument instead of the scripted one, because it needs a FIFO with real
// contents to page through.
TEST_F(AccessibilityTest, TheFifoGridReadsItsReadingsAndNoData) {
    StartWith(std::make_unique<CEmulInstrObj>());
    Open(kIdmFifo);
    // Before a read the cells are blank and do not say "No Data". That text is kept for positions
    // beyond the readings that are held.
    EXPECT_EQ(CellNames(), Lines(20, ""));  // no readings held yet
    Click(FifoDlgIds::kReadFifo);
    Enter(FifoDlgIds::kFirstShown, "25");
    Panel()->grab();
    // The emulated FIFO holds 40 readings, i x 1.01.
    Lines expected;
    // Twenty cells from 25 cover 25 to 44. Elements 25 to 40 give 16 readings, from 25.25 up to
    // 40.4, and the remaining four cells say "No Data".
    for (int n = 25; n <= 40; ++n)
        expected.push_back(QString::number(n * 1.01, 'g', 6).toStdString());
    for (int k = 0; k < 4; ++k) expected.push_back("No Data");
    EXPECT_EQ(CellNames(), expected);
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tableInterface()->rowCount(), 4);
    EXPECT_EQ(table->tableInterface()->columnCount(), 5);
    // The caption counts cells, not readings: 25 + 20 - 1 = 44, although the last reading held is
    // 40.
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), "Fifo elements 25 through 44 :");
    // The count tells how many readings were fetched and does not depend on which of them are on
    // display.
    EXPECT_EQ(Of(FifoDlgIds::kReadCount)->text(QAccessible::Name).toStdString(),
              "Read from Fifo:  40");
}

// The response line is named by the reply it shows. Its "Response:" label is reached through the
// label relation instead, so the reply is not hidden behind a fixed name.
TEST_F(AccessibilityTest, TheResponseReadsAsShown) {
    instr.Answer("*IDN?", "TREVALK,K5830,0,A.01");
    Start();
    Open(kIdmMainPanel);
    Control<QLineEdit>(Pan1DlgIds::kCommand)->setFocus();
    Enter(Pan1DlgIds::kCommand, "*IDN?");
    QAccessibleInterface* response = Of(Pan1DlgIds::kResponse);
    EXPECT_EQ(response->text(QAccessible::Name).toStdString(), "TREVALK,K5830,0,A.01");
}

TEST_F(AccessibilityTest, TheActionOfARadioButtonOrCheckBoxIsAClick) {
    const std::string noChannels = "No channels have been selected.  Command not sent.";
    // What must hold after the action and three ticks. The messages are the complete list for the
    // row, so an empty list means that no box may appear.
    struct ActionCase {
        const char* what;
        int menu;
        int id;
        Lines sent;
        bool checked;
        Lines messages;
    };
    // The order carries the state. The first WAGNER action finds no channel and raises the
    // message, the ticks after it disable the button, and the second does nothing. Checking
    // channel 100 sends nothing by itself, but after its ticks WAGNER works again and names that
    // channel in (@100).
    const std::vector<ActionCase> cases = {
        {"timer mode SYNC", kIdmTrigger, TrigDlgIds::kSync, {"cmd TRIG:TIM:MODE SYNC"}, true, {}},
        {"SYNC again: sent again, as a click",
         kIdmTrigger,
         TrigDlgIds::kSync,
         {"cmd TRIG:TIM:MODE SYNC"},
         true,
         {}},
        {"WAGNER with no channel selected: told so, and not checked",
         kIdmInputOutput,
         IoDlgIds::kLowWagner,
         {},
         false,
         {noChannels}},
        {"WAGNER disabled once the ticks saw no selection: nothing at all",
         kIdmInputOutput,
         IoDlgIds::kLowWagner,
         {},
         false,
         {}},
        {"channel 100 checked", kIdmInputOutput, ChanSelDlgIds::CheckBoxId(0), {}, true, {}},
        {"WAGNER for channel 100",
         kIdmInputOutput,
         IoDlgIds::kLowWagner,
         {"cmd INP:LOW WVOL,(@100)"},
         true,
         {}},
    };
    instr.Answer("TRIG:SOUR?", "TIM");
    instr.Answer("TRIG:TIMER:MODE?", "ASYN");
    Start();
    // The timer is stopped so that the state moves only by the ticks made in the loop. A tick of
    // its own after the panel opens could disable WAGNER before the row that expects the message.
    Wnd()->StopTickTimer();
    int shown = 0;
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows of the same panel keep it open. Opening it again before the last row could lose the
        // check mark on channel 100 that the row depends on.
        if (c.menu != shown) Open(shown = c.menu);
        QAccessibleInterface* iface = Of(c.id);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        // Checkable buttons offer their action under the toggle name. On a radio button it acts as
        // a click does, so a second toggle of SYNC leaves it checked.
        const QString toggle = QAccessibleActionInterface::toggleAction();
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(toggle));
        instr.ClearSent();
        recorder.Clear();
        iface->actionInterface()->doAction(toggle);
        for (int i = 0; i < 3; ++i) Wnd()->OnTick();  // the sub-panel's events, the enabling
        EXPECT_EQ(instr.Sent(), c.sent);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Control<QAbstractButton>(c.id)->isChecked(), c.checked);
        // The state flag is a bit field, hence the cast to bool. Widget and accessible state are
        // both compared, since a reader sees only the latter.
        EXPECT_EQ(static_cast<bool>(iface->state().checked), c.checked);
    }
}

// Needs no main window, only the application object made by the test program's main. The dialog is
// never shown, so its label relation must be in place once it is constructed.
TEST(AccessibleSelectInstrument, TheListIsLabelledByItsLabel) {
    CSelectInstrDlg dlg(nullptr, {"VXI0::1::INSTR", "VXI0::2::INSTR"});
    const std::vector<AccessibleNode> tree = AccessibleTree(&dlg);
    const AccessibleNode* list = FindNode(tree, Id(SelectInstrDlgIds::kInstrList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(RoleName(list->role), RoleName(QAccessible::ComboBox));
    // The value of a combo box is its current entry, here the first candidate, as nothing has been
    // chosen yet.
    EXPECT_EQ(list->value, "VXI0::1::INSTR");
    EXPECT_TRUE(LabelledBy(list->iface, "Instrument:"));
}

}  // namespace
