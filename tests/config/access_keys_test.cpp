// Keyboard reach of the configuration panels: every value control has an
// access key of its own (its label's, its group's or its own), none taken
// twice or from the menus, and Tab visits every control.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <map>
#include <set>

#include "config_fixture.h"

namespace {

// The key a text marks with '&', upper-cased; 0 when none.
QChar AccessKey(const QString& text) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return QChar();
}

class AccessKeysTest : public ConfigFixture {};

TEST_F(AccessKeysTest, EveryControlHasAKeyAndATabStop) {
    const struct {
        int menu;
        std::set<QChar> sharedOnPurpose;  // groups of the same name
    } panels[] = {
        {kIdmInputOutput, {QChar('L')}},
        {kIdmSenseFunc, {}},
        // More controls than free letters in their texts: the reference
        // temperature and the totalizer group share T; the tare buttons share
        // with the threshold query, the function group, the pulse period and
        // the pulse modulation group.
        {kIdmSense, {QChar('T')}},
        {kIdmSourceCalMisc, {QChar('T'), QChar('R'), QChar('E'), QChar('L')}},
    };
    Start();
    for (const auto& p : panels) {
        SCOPED_TRACE(p.menu);
        QDialog* dlg = Show(p.menu);
        ASSERT_NE(dlg, nullptr);
        ClickChannel(0);
        Ticks();

        // Who carries each key, and which controls are reached by one. The
        // sub-panel's keys (its two views share one) count only as taken.
        const QWidget* subPanel = Dlg()->ChanSel();
        std::map<QChar, int> uses;
        std::set<QChar> subPanelKeys;
        std::set<const QWidget*> reached;
        auto use = [&](const QWidget* carrier, QChar key) {
            if (subPanel->isAncestorOf(carrier))
                subPanelKeys.insert(key);
            else
                ++uses[key];
        };
        for (QLabel* label : dlg->findChildren<QLabel*>()) {
            const QChar key = AccessKey(label->text());
            if (key.isNull() || !label->buddy()) continue;
            use(label, key);
            reached.insert(label->buddy());
        }
        for (QGroupBox* box : dlg->findChildren<QGroupBox*>()) {
            const QChar key = AccessKey(box->title());
            if (key.isNull()) continue;
            use(box, key);
            // The group's key leads to its radio buttons.
            for (QRadioButton* button :
                 box->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                reached.insert(button);
        }
        for (QAbstractButton* button : dlg->findChildren<QAbstractButton*>()) {
            const QChar key = AccessKey(button->text());
            if (key.isNull()) continue;
            use(button, key);
            reached.insert(button);
        }
        for (const auto& [key, count] : uses) {
            EXPECT_FALSE(key == 'S' || key == 'P' || key == 'H') << "menu key " << key.toLatin1();
            EXPECT_FALSE(subPanelKeys.count(key)) << "sub-panel key " << key.toLatin1();
            if (!p.sharedOnPurpose.count(key)) {
                EXPECT_EQ(count, 1) << "key " << key.toLatin1() << " taken " << count << " times";
            }
        }

        // The value controls: lists, radio buttons and "Send All", outside the
        // sub-panel (whose keys its own tests check).
        std::vector<QWidget*> controls;
        for (QWidget* w : dlg->findChildren<QWidget*>()) {
            if (subPanel->isAncestorOf(w)) continue;
            if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w))
                controls.push_back(w);
        }
        ASSERT_FALSE(controls.empty());
        std::set<const QWidget*> tabbed;
        QWidget* w = dlg;
        for (int i = 0; i < 500; ++i) {
            w = w->nextInFocusChain();
            if (w == dlg) break;
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(dlg)) tabbed.insert(w);
        }
        for (QWidget* control : controls) {
            EXPECT_TRUE(reached.count(control))
                << "no key reaches " << control->objectName().toStdString();
            EXPECT_TRUE(tabbed.count(control))
                << "Tab misses " << control->objectName().toStdString();
        }
    }
}

}  // namespace
