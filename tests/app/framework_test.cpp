// Start-up, the registry of panel objects, the conversions and exit.
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "app/panel_table.h"
#include "panels/panel_conversions.h"
#include "resources/app_ids.h"
#include "resources/string_table.h"
#include "running_app_fixture.h"

namespace {

using FrameworkTest = RunningAppFixture;

const std::vector<std::pair<std::string, std::string>> kRegistry = {
    {"Main Panel", "CPan1Obj"},        {"Status Panel", "CStatObj"},
    {"Trigger/Arm Panel", "CTrigObj"}, {"SCP map", "CConfObj"},
    {"INPUT/OUTPUT PANEL", "CIoObj"},  {"Sense Function", "CSfuncObj"},
    {"Sense Panel", "CSensObj"},       {"Source Panel", "CSourObj"},
    {"Algorithm Panel", "CAlgObj"},    {"Fifo Data", "CFifoObj"},
};

TEST_F(FrameworkTest, StartUpRegistersTheTenPanelsAndShowsTheMainPanel) {
    ASSERT_EQ(app->objects.size(), kRegistry.size());
    for (size_t i = 0; i < kRegistry.size(); ++i) {
        EXPECT_EQ(app->objects[i]->name, kRegistry[i].first);
        EXPECT_STREQ(app->objects[i]->metaObject()->className(), kRegistry[i].second.c_str());
    }
    // Each row keeps the panel registered in its place.
    const std::vector<PanelRow>& rows = PanelTable();
    ASSERT_EQ(rows.size(), app->objects.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(app->PanelFor(rows[i]), app->objects[i].get()) << rows[i].key;
    EXPECT_EQ(app->mainPanel, app->objects[0].get());
    EXPECT_EQ(app->currentPanel, app->mainPanel);
    ASSERT_TRUE(app->mainPanel->dialog);
    EXPECT_EQ(app->mainPanel->dialog->parentWidget(), wnd->ClientArea());
    EXPECT_TRUE(app->mainPanel->dialog->isVisible());
    EXPECT_TRUE(wnd->Action(kIdmMainPanel)->isChecked());
    EXPECT_EQ(wnd->TickPeriod(), CMainWnd::kTickPeriodMs);
    EXPECT_TRUE(wnd->isVisible());
    EXPECT_FALSE(wnd->busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(wnd->windowTitle(), "Trevalk K5830 Soft Front Panel");
    // The main panel fitted the window's client area to itself.
    EXPECT_EQ(wnd->ClientArea()->size(), app->mainPanel->dialog->size());
    // Placed from the main panel dialog's size, not its own.
    const QSize panel = app->mainPanel->dialog->frameGeometry().size();
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(wnd->pos(), QPoint((desktop.width() - panel.width()) / 2,
                                 (desktop.height() - panel.height()) / 2));
}

// Light grey with black text, and disabled controls still look disabled.
TEST_F(FrameworkTest, DialogColoursKeepDisabledControlsGrey) {
    const QPalette palette = QApplication::palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        EXPECT_EQ(palette.color(QPalette::Active, role).name(), "#c0c0c0");
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        EXPECT_EQ(palette.color(QPalette::Active, role).name(), "#000000") << role;
        EXPECT_EQ(palette.color(QPalette::Inactive, role).name(), "#000000") << role;
        EXPECT_EQ(palette.color(QPalette::Disabled, role).name(), "#808080") << role;
    }
    // Drawn: an enabled button's text is black, a disabled one's is not.
    auto blackPixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() < 40 && c.green() < 40 && c.blue() < 40;
            }
        return count;
    };
    QPushButton button("Trigger", wnd->ClientArea());
    button.resize(80, 24);
    EXPECT_GT(blackPixels(button.grab().toImage()), 0);
    button.setEnabled(false);
    EXPECT_EQ(blackPixels(button.grab().toImage()), 0);
}

TEST_F(FrameworkTest, FindObjectMatchesNamesExactly) {
    EXPECT_EQ(app->FindObject("main panel"), nullptr);
    EXPECT_EQ(app->FindObject("Main Panel "), nullptr);
    EXPECT_EQ(app->FindObject(""), nullptr);
    // Registered under one title string, looked up under another.
    EXPECT_EQ(LoadString(121), LoadString(123));
    CSFPObject* sense = app->FindObject(LoadString(123));
    ASSERT_NE(sense, nullptr);
    EXPECT_EQ(sense, app->objects[6].get());
    EXPECT_NE(AsSensObj(sense), nullptr);
}

TEST_F(FrameworkTest, EachConversionAcceptsItsOwnClassAndAsPanelEveryPanel) {
    using Convert = std::function<void*(CSFPObject*)>;
    const std::vector<Convert> conversions = {
        [](CSFPObject* o) { return static_cast<void*>(AsPan1Obj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsStatObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsTrigObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsConfObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsIoObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsSfuncObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsSensObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsSourObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsAlgObj(o)); },
        [](CSFPObject* o) { return static_cast<void*>(AsFifoObj(o)); },
    };
    for (size_t i = 0; i < conversions.size(); ++i) {
        CSFPObject* object = app->objects[i].get();
        EXPECT_EQ(conversions[i](object), static_cast<void*>(object)) << kRegistry[i].second;
        EXPECT_EQ(AsPanel(object), object);
    }
    EXPECT_TRUE(Messages().empty());
    EXPECT_NE(app->mainWnd, nullptr);
}

// A failed conversion says so and ends the program.
TEST(ConversionFailure, WrongClassOrNothingEndsTheProgram) {
    struct Case {
        std::function<void*(CSfpApp*)> convert;
        const char* message;
    };
    const std::vector<Case> cases = {
        {[](CSfpApp* a) { return static_cast<void*>(AsPan1Obj(a->objects[1].get())); },
         "CPan1Obj failed conversion, fatal"},
        {[](CSfpApp* a) { return static_cast<void*>(AsFifoObj(a->FindObject("Fifo"))); },
         "CFifoObj failed conversion, fatal"},
        {[](CSfpApp*) { return static_cast<void*>(AsPanel(nullptr)); },
         "CPanel failed conversion, fatal"},
        {[](CSfpApp* a) { return static_cast<void*>(AsTrigObj(a->objects[0].get())); },
         "CTrigObj failed conversion, fatal"},
    };
    CSfpApp* app = CSfpApp::Instance();
    RecordedInstr instr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(app->StartWithInstrument(instr.MakeInstrument()));
        MessageRecorder recorder;  // puts the handlers back at the end of the case
        EXPECT_EQ(c.convert(app), nullptr);
        EXPECT_EQ(recorder.Messages(), std::vector<std::string>{c.message});
        EXPECT_TRUE(RunUntil([app] { return app->mainWnd == nullptr; }));
        EXPECT_TRUE(app->objects.empty());
        EXPECT_FALSE(app->instrument);
        app->CloseMainWindow();
    }
}

TEST_F(FrameworkTest, CloseOnAHiddenPanelChangesNothing) {
    CPanel* status = AsPanel(app->objects[1].get());
    ASSERT_FALSE(status->dialog);
    status->Close();
    EXPECT_FALSE(status->dialog);
    EXPECT_EQ(app->currentPanel, app->mainPanel);
    EXPECT_TRUE(app->mainPanel->dialog);
}

TEST_F(FrameworkTest, PanelCommandsMoveTheCheckMarkAndReplaceTheDialog) {
    // Each row's command shows the registry entry in the row's place; the
    // main panel comes last.
    const std::vector<PanelRow>& rows = PanelTable();
    ASSERT_EQ(rows.size(), kRegistry.size());
    std::vector<std::pair<int, size_t>> commands;
    for (size_t i = 1; i <= rows.size(); ++i)
        commands.emplace_back(rows[i % rows.size()].command, i % rows.size());
    for (const auto& [id, index] : commands) {
        SCOPED_TRACE(id);
        QPointer<QDialog> before = app->currentPanel->dialog;
        wnd->Action(id)->trigger();  // as choosing the entry does
        CPanel* panel = AsPanel(app->objects[index].get());
        EXPECT_EQ(app->PanelFor(rows[index]), panel);
        EXPECT_EQ(app->currentPanel, panel);
        ASSERT_TRUE(panel->dialog);
        EXPECT_EQ(panel->dialog->parentWidget(), wnd->ClientArea());
        EXPECT_FALSE(before) << "the previous dialog is destroyed";
        EXPECT_TRUE(wnd->Action(id)->isChecked());
        // Only the marked entry is checkable: the others show no empty box.
        for (const auto& [other, unused] : commands) {
            if (other == id) continue;
            EXPECT_FALSE(wnd->Action(other)->isChecked()) << other;
            EXPECT_FALSE(wnd->Action(other)->isCheckable()) << other;
        }
        EXPECT_EQ(wnd->markedPanelCommand, id);
        EXPECT_TRUE(wnd->ClientArea()->rect().contains(panel->dialog->geometry()))
            << "the client area holds the panel";
    }
    // The panel already shown is closed and built again.
    QPointer<QDialog> shown = app->mainPanel->dialog;
    wnd->Action(kIdmMainPanel)->trigger();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(app->mainPanel->dialog);
    EXPECT_TRUE(wnd->Action(kIdmMainPanel)->isChecked()) << "the mark stays on";
    EXPECT_TRUE(Messages().empty());
}

// Whichever panel came before, the window's client area takes the size of
// the panel shown: nothing of it is cut off.
TEST_F(FrameworkTest, EveryPanelFitsTheWindowWhicheverCameBefore) {
    for (const PanelRow& before : PanelTable()) {
        for (const PanelRow& row : PanelTable()) {
            wnd->OnCommand(before.command);
            wnd->OnCommand(row.command);
            ASSERT_TRUE(app->currentPanel->dialog) << row.key;
            EXPECT_EQ(wnd->ClientArea()->size(), app->currentPanel->dialog->size())
                << before.key << " then " << row.key;
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// A window that grows for a larger panel past the screen's edge moves back
// onto the screen; one that still fits stays where the operator put it.
TEST_F(FrameworkTest, AWindowThatGrowsPastTheScreenEdgeMovesBackOnIt) {
    const QRect area = wnd->screen()->availableGeometry();
    wnd->OnCommand(kIdmStatus);  // a small panel
    const QSize small = wnd->frameGeometry().size();
    const QPoint corners[] = {
        area.bottomRight() - QPoint(small.width(), small.height()) + QPoint(1, 1),
        QPoint(area.right() - small.width() + 1, area.top() + 10),
        QPoint(area.left() + 10, area.bottom() - small.height() + 1),
        area.topLeft() + QPoint(10, 10),
    };
    for (const QPoint& corner : corners) {
        wnd->OnCommand(kIdmStatus);
        wnd->move(corner);
        ASSERT_TRUE(area.contains(wnd->frameGeometry())) << corner.x() << "," << corner.y();
        wnd->OnCommand(kIdmInputOutput);  // a larger one
        const QRect grown = wnd->frameGeometry();
        ASSERT_GT(grown.width(), small.width());
        ASSERT_GT(grown.height(), small.height());
        // Back on the screen as far as the edge needs, not at all where it
        // fits; on a screen too small for it, its top left corner stays on.
        const QPoint expected(
            std::max(area.left(), std::min(corner.x(), area.right() + 1 - grown.width())),
            std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - grown.height())));
        EXPECT_EQ(grown.topLeft(), expected) << corner.x() << "," << corner.y();
    }
}

TEST_F(FrameworkTest, ExitDestroysPanelsInRegistryOrderThenTheInstrument) {
    for (const auto& object : app->objects) {
        const std::string name = object->name;
        QObject::connect(object.get(), &QObject::destroyed, [this, name] { instr.Note(name); });
    }
    auto* fifo = AsFifoObj(app->FindObject("Fifo Data"));
    fifo->fifoReadings.assign(1000, 1.0);
    fifo->haveReadings = 1;
    instr.ClearSent();
    app->CloseMainWindow();
    std::vector<std::string> expected;
    for (const auto& entry : kRegistry) expected.push_back("# " + entry.first);
    expected.push_back(RecordedInstr::kDestroyedNote);
    const std::vector<std::string> entries = instr.Journal();
    // Panels may talk to the instrument as they go; only the order counts.
    std::vector<std::string> order;
    for (const std::string& e : entries)
        if (std::find(expected.begin(), expected.end(), e) != expected.end()) order.push_back(e);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(app->mainWnd, nullptr);
    EXPECT_EQ(app->mainPanel, nullptr);
    for (const PanelRow& row : PanelTable()) EXPECT_EQ(app->PanelFor(row), nullptr) << row.key;
    EXPECT_FALSE(app->instrument);
}

}  // namespace
