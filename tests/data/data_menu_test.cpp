// The Data menu between Panels and Help, its windows of their own beside the
// main window, and their keyboard and screen-reader access.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "app_fixture.h"
#include "data/readings_chart_wnd.h"
#include "data/scpi_trace_wnd.h"
#include "resources/app_ids.h"
#include "resources/data_ids.h"

namespace {

class DataMenuTest : public AppFixture {
protected:
    // Runs the menu command, then searches the top-level widgets by type, which works because
    // these windows have no parent. Gives null when no such window came up.
    template <typename T>
    T* Opened(int command) {
        Wnd()->OnCommand(command);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<T*>(widget)) return window;
        return nullptr;
    }
};

TEST_F(DataMenuTest, TheMenuSitsBetweenPanelsAndHelpAndOpensWindowsOfTheirOwn) {
    Start();
    EXPECT_EQ(Wnd()->Menu(1)->title(), "&Panels");
    ASSERT_NE(Wnd()->Menu(2), nullptr);
    EXPECT_EQ(Wnd()->Menu(2)->title(), "&Data");
    EXPECT_EQ(Wnd()->Menu(3)->title(), "&Help");
    const std::vector<std::pair<int, const char*>> entries = {
        {kIdmSaveReadings, "&Save Readings..."},
        {kIdmReadingsChart, "Readings &Chart"},
        {kIdmScpiTrace, "SCPI &Trace"},
    };
    const QList<QAction*> actions = Wnd()->Menu(2)->actions();
    ASSERT_EQ(actions.size(), static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Compares the action pointers, so the menu has to hold the very actions that Action()
        // returns for the commands, in this order.
        EXPECT_EQ(actions[static_cast<int>(i)], Wnd()->Action(entries[i].first));
        EXPECT_EQ(actions[static_cast<int>(i)]->text(), entries[i].second);
    }
    QWidget* chart = Opened<CReadingsChartWnd>(kIdmReadingsChart);
    QWidget* trace = Opened<CScpiTraceWnd>(kIdmScpiTrace);
    for (QWidget* window : {chart, trace}) {
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_TRUE(window->isVisible());
    }
    // Opening again brings the same window up; the main panel stays shown.
    EXPECT_EQ(Opened<CReadingsChartWnd>(kIdmReadingsChart), chart);
    EXPECT_EQ(App()->currentPanel, App()->mainPanel);
}

TEST_F(DataMenuTest, AShownPanelKeepsItsOwnAltD) {
    Start();
    // The algorithm panel's Down Load and the configuration panels' Send All
    // answer Alt+D; elsewhere it opens the Data menu.
    const std::vector<std::pair<int, const char*>> cases = {
        {kIdmAlgorithm, "Data"},  {kIdmInputOutput, "Data"}, {kIdmStatus, "&Data"},
        {kIdmMainPanel, "&Data"}, {kIdmSense, "Data"},       {kIdmFifo, "&Data"},
    };
    // The panels are shown one after another in the same window, so the title also has to change
    // back: "Data" for the input/output panel becomes "&Data" again for the status panel. The
    // ampersand is what makes D the menu's Alt key.
    for (const auto& [command, title] : cases) {
        ShowPanel(command);
        EXPECT_EQ(Wnd()->Menu(2)->title(), title) << command;
    }
}

// Every control of the window is reached with Tab, every button and field
// has a name a screen reader says, and every field its label.
void ExpectKeyboardReach(QWidget* window, const std::vector<int>& ids) {
    // Keyboard focus exists only in the active window; without this wait focusWidget() could be
    // null or belong to another window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    std::vector<QWidget*> controls;
    for (int id : ids) {
        // The controls carry their id in decimal as the object name.
        auto* control = window->findChild<QWidget*>(QString::number(id));
        ASSERT_NE(control, nullptr) << id;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << id;
        controls.push_back(control);
    }
    std::vector<QWidget*> reached;
    controls.front()->setFocus();
    // Two rounds' worth of Tab presses, 12 for six controls, leave room for stops that are not in
    // the list. A control met twice is simply recorded twice.
    for (size_t i = 0; i < 2 * controls.size(); ++i) {
        // The focus may sit on a child inside a composite control, so a control also counts as
        // reached when it is an ancestor of the focused widget.
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* control : controls)
            if (focus == control || (focus && control->isAncestorOf(focus)))
                reached.push_back(control);
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
    }
    for (QWidget* control : controls)
        EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
            << control->objectName().toStdString();
    // A label's buddy is the field it names, so a label without one leaves its field unnamed.
    for (auto* label : window->findChildren<QLabel*>())
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
}

// A failed ASSERT in the helper returns from the helper only, so the chart window is still checked
// when the trace window fails.
TEST_F(DataMenuTest, TheWindowsAreReachedByKeyboardAndNamed) {
    Start();
    ExpectKeyboardReach(Opened<CScpiTraceWnd>(kIdmScpiTrace),
                        {ScpiTraceWndIds::kFilter, ScpiTraceWndIds::kPause, ScpiTraceWndIds::kCopy,
                         ScpiTraceWndIds::kClear, ScpiTraceWndIds::kSave, ScpiTraceWndIds::kLines});
    ExpectKeyboardReach(Opened<CReadingsChartWnd>(kIdmReadingsChart),
                        {ReadingsChartWndIds::kChannels, ReadingsChartWndIds::kPause,
                         ReadingsChartWndIds::kSaveImage, ReadingsChartWndIds::kViews});
}

}  // namespace
