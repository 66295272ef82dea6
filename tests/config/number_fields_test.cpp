// The converted fields of the sense and source panels: a text that does not
// start with a number is refused with a message naming the field, sends
// nothing and leaves the saved value, so "Send All" sends it neither.
#include <QLineEdit>

#include <string>

#include "config_fixture.h"
#include "panels/config/config_panel_obj.h"
#include "panels/config/sens_obj.h"
#include "panels/config/sour_obj.h"
#include "resources/sens_sour_ids.h"

namespace {

constexpr int kSenseTitle = 121;
constexpr int kSourceTitle = 124;

class NumberFieldTest : public ConfigFixture {
protected:
    CConfigPanelObj* Obj(int title) const {
        return qobject_cast<CConfigPanelObj*>(App()->FindObject(LoadString(title)));
    }
    // The panel with no saved value and channel 100 selected.
    void Fresh(int menuCommand, int title) {
        if (auto* sens = qobject_cast<CSensObj*>(Obj(title))) sens->values = SensValues{};
        if (auto* sour = qobject_cast<CSourObj*>(Obj(title))) sour->values = SourValues{};
        Obj(title)->chanSel = ChanSelState{};
        Obj(title)->chanSel.checks[0] = 1;
        ASSERT_NE(Show(menuCommand), nullptr);
        Ticks();
    }
    std::string FieldText(int id) const { return Control<QLineEdit>(id)->text().toStdString(); }
};

TEST_F(NumberFieldTest, ATextThatIsNoNumberIsRefusedByName) {
    struct Case {
        int menuCommand, title, field;
        const char* name;     // as the message names the field
        const char* good;     // entered first: sent and saved
        const char* sent;     // what the good text sent
        const char* bad;      // no number: refused
        const char* sendAll;  // what "Send All" sends afterwards, from the saved text
    };
    const Case cases[] = {
        {kIdmSense, kSenseTitle, SensDlgIds::kExcitation, "STR:EXC", "5 mv",
         "cmd SENS:STR:EXC 0.005,(@100)", "abc", "cmd SENS:STR:EXC 0.005,(@100)"},
        {kIdmSense, kSenseTitle, SensDlgIds::kUnstrained, "STR:UNST", "-2 uv",
         "cmd SENS:STR:UNST -2e-06,(@100)", "abc", "cmd SENS:STR:UNST -2e-06,(@100)"},
        {kIdmSense, kSenseTitle, SensDlgIds::kAperture, "APER", "10 ms",
         "cmd SENS:FREQ:APER 0.01,(@100)", "fast", "cmd SENS:FREQ:APER 0.01,(@100)"},
        {kIdmSourceCalMisc, kSourceTitle, SourDlgIds::kPulsePeriod, "PULS:PER", "100 us",
         "cmd SOUR:PULS:PER 0.0001,(@100)", "us", "cmd SOUR:PULS:PER 100 us,(@100)"},
        {kIdmSourceCalMisc, kSourceTitle, SourDlgIds::kPulseWidth, "PULS:WID", "5 ms",
         "cmd SOUR:PULS:WID 0.005,(@100)", "MAX", "cmd SOUR:PULS:WID 5 ms,(@100)"},
        {kIdmSourceCalMisc, kSourceTitle, SourDlgIds::kSampleTimer, "SAMP:TIM", "10 us",
         "cmd SAMP:TIM 1e-05", "- 5", "cmd SAMP:TIM 10 us"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(c.menuCommand, c.title);
        instr.ClearSent();
        Enter(c.field, c.good);
        EXPECT_EQ(instr.Sent(), Lines{c.sent});

        instr.ClearSent();
        recorder.Clear();
        Enter(c.field, c.bad);
        EXPECT_EQ(Messages(),
                  Lines{std::string("Not a number in ") + c.name + ".  Command not sent."});
        EXPECT_EQ(instr.Sent(), Lines{});
        EXPECT_EQ(FieldText(c.field), c.bad);  // the operator's text is kept to mend

        instr.ClearSent();
        recorder.Clear();
        Click(ConfigPanelDlgIds::kSendAll);
        EXPECT_EQ(instr.Sent(), Lines{c.sendAll});
        EXPECT_EQ(Messages(), Lines{});
    }
}

}  // namespace
