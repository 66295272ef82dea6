// The channel selection sub-panel as its owners use it: built in a plain
// owner over a frame control, operated with clicks and keys offscreen, read
// back through the list, the count, the check states and the event queue.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "common/chan_sel_dlg.h"
#include "common/dialog_units.h"
#include "resources/chan_sel_ids.h"

namespace {

// An owner dialog with its frame control; it counts the keys that reach it.
class Owner : public QWidget {
public:
    Owner() {
        resize(400, 400);
        frame = new QGroupBox(this);
        // The frame gets the sub-panel's own size, and its offset keeps it away from the owner's
        // corner, so a panel placed at (0, 0) by mistake would show up in the position test.
        frame->setGeometry(DluRect(8, 20, CChanSelDlg::kWidthDlu, CChanSelDlg::kHeightDlu));
        // Something outside the sub-panel to take the focus.
        after = new QLineEdit(this);
        after->setGeometry(300, 20, 80, 20);
    }
    // Both children belong to Qt's parent-child tree and go with the owner, so these plain
    // pointers must not be used after the owner has been reset.
    QGroupBox* frame;
    QLineEdit* after;
    int keysSeen = 0;

protected:
    // Qt passes a key press on to the parent widget when the focused child ignores it. The count
    // therefore shows which keys the sub-panel let through; accepting the event ends its journey
    // here.
    void keyPressEvent(QKeyEvent* event) override {
        ++keysSeen;
        event->accept();
    }
};

// GetChannelList returns null when nothing is selected, and a std::string must not be built from
// null. The marker text keeps that result printable and distinct from an empty list.
std::string ListOf(CChanSelDlg& sel) {
    const char* list = sel.GetChannelList();
    return list ? list : "(none)";
}

// Reading takes the events out, oldest first, until EventNone reports an empty queue. A second
// call right after it returns an empty vector, so a test that needs the events has to keep the
// first result.
std::vector<ChanSelEvent> Drain(CChanSelDlg& sel) {
    std::vector<ChanSelEvent> events;
    for (ChanSelEvent e = sel.PopEvent(); e != EventNone; e = sel.PopEvent()) events.push_back(e);
    return events;
}

// An access key clicks its button the animated way: the click lands when the
// event loop has run a moment later.
#define EXPECT_SOON(condition) EXPECT_TRUE(QTest::qWaitFor([&] { return condition; })) << #condition

// Works on a copy and drops the access key marks, so the expected texts need not know which letter
// is marked.
QString Shown(const QString& text) { return QString(text).remove('&'); }

class ChanSelTest : public ::testing::Test {
protected:
    // The sub-panel is a Qt child of the owner and is also held by a unique_ptr. It has to go
    // first: it then leaves the owner's child list, whereas an owner destroyed first would delete
    // it and the unique_ptr would delete it again.
    void TearDown() override {
        sel.reset();
        owner.reset();
    }

    // May be called several times in one test. The old sub-panel is released before the assignment
    // to owner destroys the old owner, for the same reason as in TearDown. Control pointers and
    // references taken before the call are dead after it, and the event queue starts anew with the
    // event of the initial view.
    CChanSelDlg& Build(const ChanSelState& state = {}) {
        sel.reset();
        owner = std::make_unique<Owner>();
        sel = std::make_unique<CChanSelDlg>(owner.get(), state, owner->frame);
        owner->show();
        owner->activateWindow();
        // Focus and access keys depend on an active window, so the tests wait for it here. EXPECT
        // is used because the ASSERT macros cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(owner.get()));
        return *sel;
    }

    template <typename T>
    T* Control(int id) const {
        // Each control carries its decimal resource id as object name. The search goes down
        // through the frames, and T must be the control's class or a base of it, otherwise nothing
        // is found and the id is reported.
        T* control = sel->findChild<T*>(QString::number(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    QRadioButton* Bank(int b) const {
        return Control<QRadioButton>(ChanSelDlgIds::BankButtonId(b));
    }
    QCheckBox* Box(int k) const { return Control<QCheckBox>(ChanSelDlgIds::CheckBoxId(k)); }
    QLineEdit* Field() const { return Control<QLineEdit>(ChanSelDlgIds::kManualField); }

    // Clicks on the indicator, where every button takes a click.
    static void Click(QAbstractButton* button) {
        // A radio button or check box reacts only over its indicator and text, so a click at the
        // centre of a wide one with a short text could miss. Six pixels in at half height stays on
        // the indicator.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    // Replaces the content through real key events, so the field's length limit and its edit
    // signals take part as they would for a user. The delete comes first, which makes an empty
    // text leave an empty field.
    void Type(const QString& text) {
        Field()->setFocus();
        Field()->selectAll();
        QTest::keyClick(Field(), Qt::Key_Delete);
        QTest::keyClicks(Field(), text);
    }

    // Members are destroyed in reverse order, so declaring owner before sel also keeps the
    // sub-panel's release ahead of the owner's.
    std::unique_ptr<Owner> owner;
    std::unique_ptr<CChanSelDlg> sel;
};

TEST_F(ChanSelTest, ControlsCarryTheirTexts) {
    Build();
    const std::vector<std::pair<int, const char*>> texts = {
        {ChanSelDlgIds::kMultiple, "Multiple channels"},
        {ChanSelDlgIds::kManual, "Manual Entry"},
        {ChanSelDlgIds::kAllOn, "All ON"},
        {ChanSelDlgIds::kAllOff, "All Off"},
        {ChanSelDlgIds::BankButtonId(0), "100-107"},
        {ChanSelDlgIds::BankButtonId(1), "108-115"},
        {ChanSelDlgIds::BankButtonId(2), "116-123"},
        {ChanSelDlgIds::BankButtonId(3), "124-131"},
        {ChanSelDlgIds::BankButtonId(4), "132-139"},
        {ChanSelDlgIds::BankButtonId(5), "140-147"},
        {ChanSelDlgIds::BankButtonId(6), "148-155"},
        {ChanSelDlgIds::BankButtonId(7), "156-163"},
    };
    for (const auto& [id, text] : texts)
        EXPECT_EQ(Shown(Control<QAbstractButton>(id)->text()), text) << id;
    const std::vector<std::pair<int, const char*>> frames = {
        {ChanSelDlgIds::kSelFrame, "Channel Selection"},
        {ChanSelDlgIds::kBankFrame, "Channel bank"},
        {ChanSelDlgIds::kChannelFrame, "Channel"},
        {ChanSelDlgIds::kModeFrame, "Channel Entry Mode"},
    };
    for (const auto& [id, text] : frames)
        EXPECT_EQ(Shown(Control<QGroupBox>(id)->title()), text) << id;
    QLabel* prompt = Control<QLabel>(ChanSelDlgIds::kManualPrompt);
    EXPECT_EQ(Shown(prompt->text()), "Enter Channels (example: '100,106,115:127' )");
    // The buddy link is what lets the prompt's access key move the focus into the field; the
    // access key test relies on it with Alt+C.
    EXPECT_EQ(prompt->buddy(), Field());
    // The frames hold what they frame.
    EXPECT_EQ(Bank(5)->parentWidget(), Control<QGroupBox>(ChanSelDlgIds::kBankFrame));
    EXPECT_EQ(Box(5)->parentWidget(), Control<QGroupBox>(ChanSelDlgIds::kChannelFrame));
    EXPECT_EQ(Control<QWidget>(ChanSelDlgIds::kManual)->parentWidget(),
              Control<QGroupBox>(ChanSelDlgIds::kModeFrame));
    EXPECT_EQ(Field()->maxLength(), CChanSelDlg::kListLimit);
}

TEST_F(ChanSelTest, SitsAtTheFrameTopLeftAsAChildOfItsOwner) {
    Build();
    EXPECT_EQ(sel->parentWidget(), owner.get());
    EXPECT_FALSE(sel->isWindow());
    EXPECT_EQ(sel->pos(), owner->frame->pos());
    EXPECT_TRUE(sel->isVisible());
    // A frame nested in a group of the owner: still the frame's corner.
    auto* group = new QWidget(owner.get());
    // The frame's corner has to be mapped into the owner's coordinates: 40 + 7 = 47 across and 50
    // + 9 = 59 down. Using the frame's own position would give (7, 9).
    group->setGeometry(40, 50, 300, 300);
    auto* inner = new QWidget(group);
    inner->setGeometry(7, 9, 10, 10);
    // A local object with a Qt parent is fine here because it is destroyed at the end of the test
    // body, before TearDown deletes the owner.
    CChanSelDlg nested(owner.get(), ChanSelState{}, inner);
    EXPECT_EQ(nested.pos(), QPoint(47, 59));
}

TEST_F(ChanSelTest, PaintsOverItsFrame) {
    Build();
    QPalette red = owner->frame->palette();
    // The frame beneath is filled with pure red, a colour the panel does not use itself. If the
    // panel left part of its area unpainted, red would show through in the grab.
    red.setColor(QPalette::Window, Qt::red);
    owner->frame->setPalette(red);
    owner->frame->setAutoFillBackground(true);
    // The geometry is in the owner's coordinates because the sub-panel is its direct child, so the
    // grab covers exactly the panel's area, with the frame and the panel drawn in their stacking
    // order.
    const QImage image = owner->grab(sel->geometry()).toImage();
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) redPixels += image.pixelColor(x, y) == Qt::red;
    EXPECT_EQ(redPixels, 0);
}

TEST_F(ChanSelTest, InitialViewFollowsTheState) {
    struct Case {
        int channelIndex;
        ChanSelMode mode;
        int bank;
        const char* firstLabel;
        ChanSelEvent firstEvent;
    };
    // The bank is the index divided by 8 and the first label is 100 plus 8 times the bank: index
    // 21 gives bank 2 and "Ch: 116", index 63 gives bank 7 and "Ch: 156".
    const std::vector<Case> cases = {
        {0, ChanSelMode::MultipleChannels, 0, "Ch: 100", EventMultipleMode},
        {21, ChanSelMode::MultipleChannels, 2, "Ch: 116", EventMultipleMode},
        {63, ChanSelMode::MultipleChannels, 7, "Ch: 156", EventMultipleMode},
        {40, ChanSelMode::ManualEntry, 5, "Ch: 140", EventManualMode},
    };
    for (const Case& c : cases) {
        ChanSelState state;
        state.channelIndex = c.channelIndex;
        state.mode = c.mode;
        Build(state);
        const bool multiple = c.mode == ChanSelMode::MultipleChannels;
        EXPECT_TRUE(Bank(c.bank)->isChecked()) << c.channelIndex;
        // Until a bank is clicked, BankStart returns the saved index as it was given: 21 stays 21
        // and is not rounded down to 16. After a click it is the first index of the bank.
        EXPECT_EQ(sel->BankStart(), c.channelIndex);
        EXPECT_EQ(Control<QRadioButton>(ChanSelDlgIds::kMultiple)->isChecked(), multiple);
        EXPECT_EQ(Control<QRadioButton>(ChanSelDlgIds::kManual)->isChecked(), !multiple);
        EXPECT_EQ(sel->Mode(), c.mode);
        // Building queues the event of the initial view and nothing else; in particular, checking
        // the saved bank's button queues no channel event.
        EXPECT_EQ(Drain(*sel), std::vector<ChanSelEvent>{c.firstEvent}) << c.channelIndex;
        // The boxes are hidden in manual entry, so the view is switched first. The label then
        // shows that the bank from the saved state was kept meanwhile.
        if (!multiple) Click(Control<QRadioButton>(ChanSelDlgIds::kMultiple));
        EXPECT_EQ(Box(0)->text(), c.firstLabel) << c.channelIndex;
    }
}

TEST_F(ChanSelTest, ViewsShowTheirControls) {
    Build();
    // isVisible is true only if all ancestors are shown as well, so this depends on Build having
    // shown the owner.
    auto shown = [this](int id) { return Control<QWidget>(id)->isVisible(); };
    struct Case {
        int id;
        bool multiple, manual;
    };
    const std::vector<Case> cases = {
        {ChanSelDlgIds::kBankFrame, true, false},
        {ChanSelDlgIds::BankButtonId(0), true, false},
        {ChanSelDlgIds::BankButtonId(7), true, false},
        {ChanSelDlgIds::kChannelFrame, true, false},
        {ChanSelDlgIds::CheckBoxId(0), true, false},
        {ChanSelDlgIds::CheckBoxId(7), true, false},
        {ChanSelDlgIds::kAllOn, true, true},
        {ChanSelDlgIds::kAllOff, true, true},
        {ChanSelDlgIds::kManualPrompt, false, true},
        {ChanSelDlgIds::kManualField, false, true},
        {ChanSelDlgIds::kMultiple, true, true},
        {ChanSelDlgIds::kManual, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.id), c.multiple) << c.id;
    Click(Control<QRadioButton>(ChanSelDlgIds::kManual));
    EXPECT_EQ(sel->Mode(), ChanSelMode::ManualEntry);
    for (const Case& c : cases) EXPECT_EQ(shown(c.id), c.manual) << c.id;
    Click(Control<QRadioButton>(ChanSelDlgIds::kMultiple));
    EXPECT_EQ(sel->Mode(), ChanSelMode::MultipleChannels);
    for (const Case& c : cases) EXPECT_EQ(shown(c.id), c.multiple) << c.id;
    // The initial view and the two clicks make three events, which just fills the queue. Another
    // mode change before this drain would be lost.
    EXPECT_EQ(Drain(*sel),
              (std::vector<ChanSelEvent>{EventMultipleMode, EventManualMode, EventMultipleMode}));
}

TEST_F(ChanSelTest, CheckedBoxesMakeTheList) {
    struct Case {
        int bank;
        std::vector<int> boxes;
        const char* list;
        int count;
    };
    // A listed channel is 100 + 8 * bank + position. Bank 2 starts at 116, so positions 0, 3 and 7
    // give 116, 119 and 123.
    const std::vector<Case> cases = {
        {2, {0, 3, 7}, "116,119,123", 3},
        {0, {}, "(none)", 0},
        {0, {5}, "105", 1},
        {7, {7, 0, 1}, "156,157,163", 3},  // clicked out of order, listed ascending
        {4, {0, 1, 2, 3, 4, 5, 6, 7}, "132,133,134,135,136,137,138,139", 8},
    };
    for (const Case& c : cases) {
        // A fresh panel for each case clears the boxes; without it, the checks of the previous
        // case would carry over, since a bank change keeps them.
        Build();
        Click(Bank(c.bank));
        for (int k : c.boxes) Click(Box(k));
        EXPECT_EQ(ListOf(*sel), c.list) << c.list;
        EXPECT_EQ(sel->CountSelected(), c.count) << c.list;
        ChanSelChecks checks;
        sel->GetChecks(checks);
        for (int k = 0; k < kChanSelChecks; ++k) {
            const bool on = std::find(c.boxes.begin(), c.boxes.end(), k) != c.boxes.end();
            // The states are 1 for checked and -1 for unchecked, never 0, so they must not be read
            // as booleans: -1 would count as true.
            EXPECT_EQ(checks[k], on ? 1 : -1) << c.list << " position " << k;
        }
    }
    // Unchecking a box takes it out again.
    Build();
    Click(Box(3));
    Click(Box(3));
    EXPECT_EQ(ListOf(*sel), "(none)");
    EXPECT_EQ(sel->CountSelected(), 0);
}

TEST_F(ChanSelTest, ABankChangeKeepsThePositionsAndRelabels) {
    Build();
    Click(Bank(2));
    for (int k : {0, 3, 7}) Click(Box(k));
    ASSERT_EQ(ListOf(*sel), "116,119,123");
    Click(Bank(7));
    for (int k = 0; k < kChanSelChecks; ++k) {
        EXPECT_EQ(Box(k)->text(), QString("Ch: %1").arg(156 + k));
        EXPECT_EQ(Box(k)->isChecked(), k == 0 || k == 3 || k == 7) << k;
    }
    // The checks belong to positions, not to channels. Positions 0, 3 and 7 now count from 156,
    // which turns 116,119,123 into 156,159,163.
    EXPECT_EQ(ListOf(*sel), "156,159,163");
    EXPECT_EQ(sel->CountSelected(), 3);
    // BankStart is a zero-based index, 7 * 8 = 56, and not the channel number 156 shown on the
    // label.
    EXPECT_EQ(sel->BankStart(), 56);
}

TEST_F(ChanSelTest, ManualTextGoesAsTyped) {
    struct Case {
        const char* text;
        int count;
        const char* list;
    };
    // In manual entry the count only tells none, one and more than one apart. "100:107" spans
    // eight channels and still gives 2, as does the list of three items.
    const std::vector<Case> cases = {
        {"105", 1, "105"},
        {"100:107", 2, "100:107"},
        {"100,101", 2, "100,101"},
        {"", 0, "(none)"},
        {"100,106,115:127", 2, "100,106,115:127"},
        {" 7 x", 1, " 7 x"},  // not checked: the instrument answers for it
    };
    for (const Case& c : cases) {
        ChanSelState state;
        state.mode = ChanSelMode::ManualEntry;
        Build(state);
        Type(c.text);
        EXPECT_EQ(sel->ManualText(), c.text);
        EXPECT_EQ(sel->CountSelected(), c.count) << c.text;
        EXPECT_EQ(ListOf(*sel), c.list) << c.text;
    }
}

TEST_F(ChanSelTest, ManualFieldStopsAtTheListLimit) {
    ChanSelState state;
    state.mode = ChanSelMode::ManualEntry;
    // 300 characters exceed the limit, so the saved text is cut to 255 on its way into the field,
    // and the list returned has the same length.
    state.manualText = std::string(300, '1');
    Build(state);
    EXPECT_EQ(sel->ManualText().size(), 255u);
    EXPECT_EQ(std::string(sel->GetChannelList()).size(), 255u);
    Field()->setFocus();
    // The field is already full, so the typed characters are refused; the comparison below shows
    // that nothing was appended or replaced.
    QTest::keyClicks(Field(), ",2");
    EXPECT_EQ(std::string(sel->GetChannelList()), std::string(255, '1'));
}

TEST_F(ChanSelTest, AllOnAndAllOffInBothModes) {
    const ChanSelChecks one = {-1, 1, -1, -1, -1, -1, -1, -1};
    const ChanSelChecks none = {-1, -1, -1, -1, -1, -1, -1, -1};
    struct Case {
        ChanSelMode mode;
        const char* onList;
        int onCount;
        const char* onField;
        const char* offField;
        ChanSelChecks offChecks;  // manual entry leaves the boxes alone
    };
    // Index 24 opens bank 3, so All ON lists 124 to 131 in the multiple view. In manual entry it
    // writes the full range "100:163" into the field instead, with a count of 2. Each mode leaves
    // the other's data alone: the field keeps "x" in the first case and box 1 stays checked in the
    // second.
    const std::vector<Case> cases = {
        {ChanSelMode::MultipleChannels, "124,125,126,127,128,129,130,131", 8, "x", "x", none},
        {ChanSelMode::ManualEntry, "100:163", 2, "100:163", "", one},
    };
    for (const Case& c : cases) {
        ChanSelState state;
        state.channelIndex = 24;
        state.mode = c.mode;
        state.checks = one;
        state.manualText = "x";
        Build(state);
        // A push button takes a click anywhere on its face, so the default click at the centre
        // will do.
        QTest::mouseClick(Control<QPushButton>(ChanSelDlgIds::kAllOn), Qt::LeftButton);
        EXPECT_EQ(ListOf(*sel), c.onList);
        EXPECT_EQ(sel->CountSelected(), c.onCount) << c.onList;
        EXPECT_EQ(Field()->text(), c.onField) << c.onList;
        QTest::mouseClick(Control<QPushButton>(ChanSelDlgIds::kAllOff), Qt::LeftButton);
        EXPECT_EQ(ListOf(*sel), "(none)") << c.onList;
        EXPECT_EQ(sel->CountSelected(), 0) << c.onList;
        EXPECT_EQ(Field()->text(), c.offField) << c.onList;
        ChanSelChecks checks;
        sel->GetChecks(checks);
        EXPECT_EQ(checks, c.offChecks) << c.onList;
    }
}

TEST_F(ChanSelTest, QueueHoldsThreeAndDropsTheRest) {
    Build();
    // The initial event occupies one of the three slots, so it is taken out to start the count
    // from an empty queue.
    ASSERT_EQ(sel->PopEvent(), EventMultipleMode);  // the owner takes the initial view
    Click(Bank(3));
    Click(Bank(5));
    Click(Bank(6));
    // A bank click queues the bank's first index plus 1, then the mode event. Bank 3 gives 25 and
    // its mode event, bank 5 fills the last slot with 41 and loses its mode event, and bank 6
    // loses both.
    EXPECT_EQ(Drain(*sel), (std::vector<ChanSelEvent>{25, EventMultipleMode, 41}));
    EXPECT_EQ(sel->BankStart(), 48);  // the bank still changes
    // Taking one makes room for one; the slots are used round.
    Click(Bank(1));
    // Bank 1 queued 9 and a mode event. With 9 taken out, two slots are free, just enough for the
    // 1 and the mode event of bank 0, so the drain below finds three events in their order of
    // arrival.
    EXPECT_EQ(sel->PopEvent(), 9);
    Click(Bank(0));
    EXPECT_EQ(Drain(*sel), (std::vector<ChanSelEvent>{EventMultipleMode, 1, EventMultipleMode}));
    EXPECT_EQ(sel->PopEvent(), EventNone);
}

TEST_F(ChanSelTest, EnterQueuesItsEventAndClosesNothing) {
    struct Case {
        const char* where;
        ChanSelMode mode;
        int id;
        Qt::Key key;
    };
    const std::vector<Case> cases = {
        {"manual field", ChanSelMode::ManualEntry, ChanSelDlgIds::kManualField, Qt::Key_Return},
        {"manual field, keypad", ChanSelMode::ManualEntry, ChanSelDlgIds::kManualField,
         Qt::Key_Enter},
        {"check box", ChanSelMode::MultipleChannels, ChanSelDlgIds::CheckBoxId(2), Qt::Key_Return},
        {"bank button", ChanSelMode::MultipleChannels, ChanSelDlgIds::BankButtonId(4),
         Qt::Key_Return},
        {"All ON", ChanSelMode::ManualEntry, ChanSelDlgIds::kAllOn, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        ChanSelState state;
        state.mode = c.mode;
        state.manualText = "101";
        Build(state);
        // Removes the initial mode event, so that the check below sees only what the key press
        // queued.
        Drain(*sel);
        QWidget* focus = Control<QWidget>(c.id);
        focus->setFocus();
        QTest::keyClick(focus, c.key);
        // Exactly one event is expected wherever the focus is. The key must also stop inside the
        // sub-panel, since an owner that saw it could act on Enter itself.
        EXPECT_EQ(Drain(*sel), std::vector<ChanSelEvent>{EventEnter}) << c.where;
        EXPECT_TRUE(sel->isVisible()) << c.where;
        EXPECT_EQ(owner->keysSeen, 0) << c.where;
        // For the All ON button this shows that Enter does not press it: the text would otherwise
        // have become "100:163".
        EXPECT_EQ(ListOf(*sel), c.mode == ChanSelMode::ManualEntry ? "101" : "(none)") << c.where;
    }
    // The panel of the last case is still up, in manual entry, so the field is visible and can
    // take the key.
    QTest::keyClick(Field(), Qt::Key_Escape);
    EXPECT_TRUE(sel->isVisible());
}

TEST_F(ChanSelTest, StateSavedAndRestored) {
    ChanSelState state;
    Build(state);
    Click(Bank(5));
    Click(Box(2));
    Click(Box(6));
    Click(Control<QRadioButton>(ChanSelDlgIds::kManual));
    Type("110:115");
    sel->SaveState(state);
    // Bank 5 starts at index 40, and its event carried 41; an owner gets the index back by
    // subtracting 1. The test sets it by hand before building from the saved state.
    state.channelIndex = 40;  // the owner follows the channel events
    EXPECT_EQ(state.mode, ChanSelMode::ManualEntry);
    EXPECT_EQ(state.checks, (ChanSelChecks{-1, -1, 1, -1, -1, -1, 1, -1}));
    EXPECT_EQ(state.manualText, "110:115");

    Build(state);
    EXPECT_EQ(Field()->text(), "110:115");
    EXPECT_EQ(ListOf(*sel), "110:115");
    EXPECT_EQ(sel->CountSelected(), 2);
    // The boxes kept in manual entry come back with the multiple view.
    Click(Control<QRadioButton>(ChanSelDlgIds::kMultiple));
    EXPECT_TRUE(Bank(5)->isChecked());
    // Bank 5 starts at channel 140, so the saved positions 2 and 6 come back as 142 and 146.
    EXPECT_EQ(ListOf(*sel), "142,146");
    EXPECT_EQ(sel->CountSelected(), 2);

    // In multiple mode the manual text is not copied.
    state.manualText = "kept";
    // The field still holds "110:115", so a copy made in this mode would overwrite "kept".
    sel->SaveState(state);
    EXPECT_EQ(state.mode, ChanSelMode::MultipleChannels);
    EXPECT_EQ(state.manualText, "kept");
}

TEST_F(ChanSelTest, OddSavedValuesAreReadAsTheBoxesShowThem) {
    ChanSelState state;
    state.channelIndex = 99;  // outside 0..63: the last bank
    // Zero and positive values count as checked, negative ones as unchecked. Positions 0 and 2 are
    // therefore on, giving 156 and 158 in the last bank, and GetChecks returns them as plain 1 and
    // -1.
    state.checks = {0, -1, 5, -7, -1, -1, -1, -1};
    Build(state);
    EXPECT_TRUE(Bank(7)->isChecked());
    EXPECT_EQ(ListOf(*sel), "156,158");
    EXPECT_EQ(sel->CountSelected(), 2);
    ChanSelChecks checks;
    sel->GetChecks(checks);
    EXPECT_EQ(checks, (ChanSelChecks{1, -1, 1, -1, -1, -1, -1, -1}));
}

// Every control is reached with Tab and with its access key.
TEST_F(ChanSelTest, TabReachesEveryControl) {
    // A radio group is one stop, at its checked button; the arrows move within.
    struct Case {
        // In each mode, stops must be reached by Tab and passed must not: the latter are unchecked
        // radio buttons, or controls hidden in that view.
        ChanSelMode mode;
        std::vector<int> stops, passed;
    };
    std::vector<int> boxes;
    for (int k = 0; k < kChanSelChecks; ++k) boxes.push_back(ChanSelDlgIds::CheckBoxId(k));
    // Index 21 below selects bank 2, so that button is the bank group's single stop and bank 0 is
    // passed over.
    std::vector<int> multiple = {ChanSelDlgIds::kMultiple, ChanSelDlgIds::BankButtonId(2)};
    multiple.insert(multiple.end(), boxes.begin(), boxes.end());
    const std::vector<Case> cases = {
        {ChanSelMode::MultipleChannels,
         multiple,
         {ChanSelDlgIds::kManual, ChanSelDlgIds::BankButtonId(0)}},
        {ChanSelMode::ManualEntry,
         {ChanSelDlgIds::kManual, ChanSelDlgIds::kManualField},
         {ChanSelDlgIds::kMultiple, ChanSelDlgIds::CheckBoxId(0)}},
    };
    for (const Case& c : cases) {
        ChanSelState state;
        state.channelIndex = 21;
        state.mode = c.mode;
        Build(state);
        std::vector<QWidget*> visited;
        owner->after->setFocus();
        // The multiple view has the most stops, twelve plus the field outside, so 30 presses go
        // round more than twice.
        for (int i = 0; i < 30; ++i) {
            // The key is sent to whichever widget has the focus now, because the previous press
            // has moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        auto seen = [&](int id) {
            return std::find(visited.begin(), visited.end(), Control<QWidget>(id)) != visited.end();
        };
        for (int id : {ChanSelDlgIds::kAllOn, ChanSelDlgIds::kAllOff}) EXPECT_TRUE(seen(id)) << id;
        for (int id : c.stops) EXPECT_TRUE(seen(id)) << id;
        for (int id : c.passed) EXPECT_FALSE(seen(id)) << id;
    }
    Build();
    Bank(0)->setFocus();
    // An arrow key moves the focus and checks the next button in one step, so the bank has to
    // follow a change made without a mouse click.
    QTest::keyClick(Bank(0), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Bank(1));
    EXPECT_EQ(sel->BankStart(), 8);
    Control<QWidget>(ChanSelDlgIds::kMultiple)->setFocus();
    QTest::keyClick(Control<QWidget>(ChanSelDlgIds::kMultiple), Qt::Key_Down);
    EXPECT_EQ(sel->Mode(), ChanSelMode::ManualEntry);
}

TEST_F(ChanSelTest, AccessKeysReachEveryControl) {
    Build();
    auto alt = [this](Qt::Key key) { QTest::keyClick(owner.get(), key, Qt::AltModifier); };
    // Each key is a digit from the bank's own text, chosen so that no two banks share one: 8 from
    // "108-115", 3 from "156-163".
    const std::vector<std::pair<Qt::Key, int>> banks = {
        {Qt::Key_0, 0}, {Qt::Key_8, 1}, {Qt::Key_6, 2}, {Qt::Key_4, 3},
        {Qt::Key_9, 4}, {Qt::Key_7, 5}, {Qt::Key_5, 6}, {Qt::Key_3, 7},
    };
    for (const auto& [key, bank] : banks) {
        alt(key);
        EXPECT_SOON(sel->BankStart() == 8 * bank) << bank;
    }
    alt(Qt::Key_C);
    // Moving the focus needs no animated click, so it is checked at once. Bank 7 was the last one
    // chosen, which is why checking the first box lists 156.
    EXPECT_EQ(QApplication::focusWidget(), Box(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(ListOf(*sel), "156");
    alt(Qt::Key_O);
    EXPECT_SOON(sel->CountSelected() == 8);
    alt(Qt::Key_F);
    EXPECT_SOON(sel->CountSelected() == 0);
    alt(Qt::Key_N);
    EXPECT_SOON(sel->Mode() == ChanSelMode::ManualEntry);
    alt(Qt::Key_C);
    // The same key serves both views: it led to the first box before and leads to the manual field
    // now, as only the shown view's controls answer to it.
    EXPECT_EQ(QApplication::focusWidget(), Field());
    alt(Qt::Key_O);
    EXPECT_SOON(Field()->text() == "100:163");
    alt(Qt::Key_M);
    EXPECT_SOON(sel->Mode() == ChanSelMode::MultipleChannels);
}

}  // namespace
