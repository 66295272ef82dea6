// The scalar and array variable dialogs over the recorded instrument: what
// each set sends, the empty fields that send nothing, the values text, and a
// failure that leaves the dialog open.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "alg_fixture.h"
#include "comma_locale.h"
#include "panels/algorithm/array_values.h"
#include "panels/algorithm/var_dlg.h"

namespace {

class AlgVarTest : public AlgFixture {
protected:
    // A dialog as the panel makes it, shown without its modal loop.
    template <typename T>
    std::unique_ptr<T> Open(const std::string& algName = "ALG1") {
        auto d = std::make_unique<T>(dlg, algName);
        d->show();
        return d;
    }
    static void Fill(QDialog* d, const std::string& alg, const std::string& var,
                     const std::string& value) {
        for (const auto& [id, text] : {std::pair<int, std::string>{ScalarVarDlgIds::kAlgName, alg},
                                       {ScalarVarDlgIds::kVarName, var},
                                       {ScalarVarDlgIds::kValue, value}})
            d->findChild<QLineEdit*>(QString::number(id))
                ->setText(QString::fromLatin1(text.c_str()));
    }
    static std::string Field(QDialog* d, int id) {
        return d->findChild<QLineEdit*>(QString::number(id))->text().toStdString();
    }
    static void Press(QDialog* d, int id) {
        QTest::mouseClick(d->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }
};

TEST_F(AlgVarTest, ScalarSetsSendTheFieldsAsTypedOrNothingWhenOneIsEmpty) {
    struct Case {
        std::string alg, var, value;
        Lines sent;
    };
    const std::vector<Case> cases = {
        {"ALG1", "K", "2.5", {"cmd ALG:SCALAR 'ALG1','K',2.5", "cmd ALG:UPDATE"}},
        {"alg2", "gain", " 1e3", {"cmd ALG:SCALAR 'alg2','gain', 1e3", "cmd ALG:UPDATE"}},
        {"ALG1", "K", "", {}},
        {"ALG1", "", "1", {}},
        {"", "K", "1", {}},
    };
    Start();
    auto d = Open<CScalarVarDlg>();
    EXPECT_EQ(d->windowTitle(), "Set Scalar Variables");
    EXPECT_EQ(Field(d.get(), ScalarVarDlgIds::kAlgName), "ALG1");
    for (const auto& c : cases) {
        instr.ClearSent();
        Fill(d.get(), c.alg, c.var, c.value);
        Press(d.get(), ScalarVarDlgIds::kSetVar);
        EXPECT_EQ(instr.Sent(), c.sent) << c.var << "=" << c.value;
        EXPECT_TRUE(d->isVisible());  // the set button leaves the dialog open
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgVarTest, ArrayValuesAreReadItemByItemAndAllOfThemSent) {
    std::string many, manySent;
    for (int i = 1; i <= 300; ++i) {
        many += (i > 1 ? "," : "") + std::to_string(i);
        manySent += (i > 1 ? "," : "") + std::to_string(i);
    }
    struct Case {
        std::string values;
        std::string sent;  // count and values as the driver got them; empty: nothing
    };
    const std::vector<Case> cases = {
        {"1,2,3", "3 1,2,3"},
        {"1,2,", "3 1,2,0"},  // a trailing comma adds a 0
        {"1,,3", "3 1,0,3"},  // so does an empty item
        {",", "2 0,0"},
        {" 5", "1 5"},  // leading blanks are skipped
        {"abc", "1 0"},
        {"7", "1 7"},
        {"-1.5e3, .25x,+4", "3 -1500,0.25,4"},  // reading stops where a number cannot go on
        {many, "300 " + manySent},              // more than 256: all of them
        {"", ""},
    };
    Start();
    auto d = Open<CArrayVarDlg>();
    EXPECT_EQ(d->windowTitle(), "Set Array variables");
    for (const auto& c : cases) {
        instr.ClearSent();
        Fill(d.get(), "ALG1", "coeff", c.values);
        Press(d.get(), ArrayVarDlgIds::kSetVar);
        const Lines sent =
            c.sent.empty() ? Lines{} : Lines{"algArray ALG1 coeff " + c.sent, "cmd ALG:UPDATE"};
        EXPECT_EQ(instr.Sent(), sent) << c.values;
    }
    // Neither name may be empty either.
    instr.ClearSent();
    Fill(d.get(), "ALG1", "", "1");
    Press(d.get(), ArrayVarDlgIds::kSetVar);
    Fill(d.get(), "", "coeff", "1");
    Press(d.get(), ArrayVarDlgIds::kSetVar);
    EXPECT_TRUE(instr.Sent().empty());
}

TEST(ArrayValues, KeepTheirDecimalPointInACommaLocale) {
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma locale";
    EXPECT_EQ(ParseArrayValues("1.5,2.25"), (std::vector<double>{1.5, 2.25}));
}

TEST_F(AlgVarTest, OkSetsAndClosesAndAFailedSetKeepsTheDialogOpen) {
    Start();
    for (bool array : {false, true}) {
        SCOPED_TRACE(array ? "array" : "scalar");
        const int setId = array ? ArrayVarDlgIds::kSetVar : ScalarVarDlgIds::kSetVar;
        const std::string set = array ? "algArray ALG1 V 1 4" : "cmd ALG:SCALAR 'ALG1','V',4";
        std::unique_ptr<CVarDlg> d;
        if (array)
            d = Open<CArrayVarDlg>();
        else
            d = Open<CScalarVarDlg>();

        // A failed set is reported, no update follows, the dialog stays with its texts.
        Fill(d.get(), "ALG1", "V", "4");
        instr.FailNext(set);
        instr.ClearSent();
        recorder.Clear();
        Press(d.get(), setId);
        EXPECT_EQ(instr.Sent(), (Lines{set, RecordedInstr::kFailReport}));
        EXPECT_EQ(Messages(), (Lines{RecordedInstr::kFailText}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->value, "4");

        // OK sets and closes, after a failure too.
        instr.FailNext(set);
        instr.ClearSent();
        Press(d.get(), ScalarVarDlgIds::kOk);
        EXPECT_EQ(instr.Sent(), (Lines{set, RecordedInstr::kFailReport}));
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Accepted);
        d->show();
        instr.ClearSent();
        Press(d.get(), ScalarVarDlgIds::kOk);
        EXPECT_EQ(instr.Sent(), (Lines{set, "cmd ALG:UPDATE"}));
        EXPECT_FALSE(d->isVisible());

        // With a field empty OK just closes.
        d->show();
        Fill(d.get(), "ALG1", "V", "");
        instr.ClearSent();
        Press(d.get(), ScalarVarDlgIds::kOk);
        EXPECT_TRUE(instr.Sent().empty());
        EXPECT_FALSE(d->isVisible());
    }
}

// Each field's label key moves to it from anywhere in the dialog, the array
// name's "A" too; no key is typed into the field that had the focus.
TEST_F(AlgVarTest, EachFieldsAccessKeyMovesToItAndTypesNothing) {
    struct Case {
        bool array;
        Qt::Key key;
        int field;
    };
    const std::vector<Case> cases = {
        {false, Qt::Key_V, ScalarVarDlgIds::kVarName},
        {false, Qt::Key_L, ScalarVarDlgIds::kValue},
        {false, Qt::Key_N, ScalarVarDlgIds::kAlgName},
        {true, Qt::Key_A, ArrayVarDlgIds::kArrayName},
        {true, Qt::Key_U, ArrayVarDlgIds::kValues},
        {true, Qt::Key_N, ArrayVarDlgIds::kAlgName},
    };
    Start();
    for (const auto& c : cases) {
        const std::string name = std::string(c.array ? "array " : "scalar ") + char(c.key);
        std::unique_ptr<CVarDlg> d;
        if (c.array)
            d = Open<CArrayVarDlg>();
        else
            d = Open<CScalarVarDlg>();
        QApplication::setActiveWindow(d.get());
        for (int from :
             {ScalarVarDlgIds::kAlgName, ScalarVarDlgIds::kVarName, ScalarVarDlgIds::kValue}) {
            auto* start = d->findChild<QLineEdit*>(QString::number(from));
            start->setFocus();
            QTest::keyClick(start, c.key, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(),
                      d->findChild<QLineEdit*>(QString::number(c.field)))
                << name << " from " << from;
            EXPECT_EQ(Field(d.get(), ScalarVarDlgIds::kAlgName), "ALG1") << name;
            EXPECT_EQ(Field(d.get(), ScalarVarDlgIds::kVarName), "") << name;
            EXPECT_EQ(Field(d.get(), ScalarVarDlgIds::kValue), "") << name;
        }
    }
    EXPECT_TRUE(instr.Sent().empty());
}

TEST_F(AlgVarTest, ThePanelRunsEachDialogModallyWithItsName) {
    Start();
    panel->algName = "ALG5";
    WhenShown<CScalarVarDlg>([](CScalarVarDlg* d) {
        Fill(d, Field(d, ScalarVarDlgIds::kAlgName), "K", "1");
        Press(d, ScalarVarDlgIds::kOk);
    });
    Click(AlgDlgIds::kScalarVars);
    WhenShown<CArrayVarDlg>([](CArrayVarDlg* d) {
        Fill(d, Field(d, ArrayVarDlgIds::kAlgName), "A", "1,2");
        Press(d, ArrayVarDlgIds::kOk);
    });
    Click(AlgDlgIds::kArrayVars);
    EXPECT_EQ(instr.Sent(), (Lines{"cmd ALG:SCALAR 'ALG5','K',1", "cmd ALG:UPDATE",
                                   "algArray ALG5 A 2 1,2", "cmd ALG:UPDATE"}));
    EXPECT_EQ(panel->algName, "ALG5");  // the variable dialogs never change it
}

}  // namespace
