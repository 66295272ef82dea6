// The algorithm panel live: the real driver and VISA libraries against the
// simulated instrument on 127.0.0.1, and what was downloaded and set read
// back from the simulator over a connection of the test's own.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

#include "alg_fixture.h"
#include "ieee_block.h"
#include "live_app_fixture.h"
#include "panels/algorithm/var_dlg.h"
#include "sim_client.h"

namespace {

class AlgLiveTest : public LiveAppFixture<AlgFixture> {
protected:
    void StartAlgLive() {
        StartLive();
        // As the connection step leaves the session: commands that queue
        // errors fail.
        ASSERT_EQ(stack->Api().errorQueryDetect(live->session, 1), 0);
        reader = std::make_unique<SimClient>(stack->Sim().Port());
        ASSERT_TRUE(reader->Connected());
    }
    // The source the simulator holds for name ("<none>" when it has none).
    std::string Source(const std::string& name) {
        live->QueryOpc();  // everything the program sent has been taken
        std::string source;
        return reader->AskBlock("ALG:DEF? '" + name + "'", &source) ? source : "<none>";
    }
    // Runs the variable dialog T modally from its button with the fields.
    template <typename T>
    void SetVariable(int button, const std::string& var, const std::string& value) {
        WhenShown<T>([var, value](T* d) {
            d->template findChild<QLineEdit*>(QString::number(ScalarVarDlgIds::kVarName))
                ->setText(QString::fromStdString(var));
            d->template findChild<QLineEdit*>(QString::number(ScalarVarDlgIds::kValue))
                ->setText(QString::fromStdString(value));
            QTest::mouseClick(
                d->template findChild<QPushButton*>(QString::number(ScalarVarDlgIds::kOk)),
                Qt::LeftButton);
        });
        Click(button);
    }

    std::unique_ptr<SimClient> reader;
};

TEST_F(AlgLiveTest, DownloadsFromTheEditorAndAFileAndSetsVariables) {
    StartAlgLive();
    const std::string line(300, 'k');  // one line longer than 256 characters
    SetText("static float gain = 1;\nO1 = I100 * gain; /* " + line + " */");
    AnswerDownload([](CDownloadDlg* d) {
        d->findChild<QLineEdit*>(QString::number(DownloadDlgIds::kSwapSize))->setText("512");
    });
    Click(AlgDlgIds::kDownLoad);
    EXPECT_EQ(Source("ALG1"), "/**/static float gain = 1;\nO1 = I100 * gain; /* " + line + " */\n");

    // A file the panel saved, downloaded by the driver: the same lines.
    const std::string file = Path("saved.alg");
    Choose(file);
    Click(AlgDlgIds::kSave);
    Choose(file);
    AnswerDownload([](CDownloadDlg* d) {
        d->findChild<QLineEdit*>(QString::number(DownloadDlgIds::kAlgName))->setText("ALG2");
    });
    Click(AlgDlgIds::kDownLoadFile);
    EXPECT_EQ(Source("ALG2"), "static float gain = 1;\nO1 = I100 * gain; /* " + line + " */");
    EXPECT_EQ(reader->Ask("ALG:CAT?"), "'ALG1','ALG2'");

    SetVariable<CScalarVarDlg>(AlgDlgIds::kScalarVars, "gain", "2.5");
    std::vector<double> values(300);
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = 0.5 * static_cast<double>(i) - 7;
        text += (i ? "," : "") + std::to_string(values[i]);
    }
    SetVariable<CArrayVarDlg>(AlgDlgIds::kArrayVars, "coeff", text);
    live->QueryOpc();
    EXPECT_EQ(reader->Ask("ALG:SCAL? 'ALG1','gain'"), "2.5");
    std::string block;
    ASSERT_TRUE(reader->AskBlock("ALG:ARR? 'ALG1','coeff'", &block));
    std::vector<double> got;
    ASSERT_TRUE(ieee_block::DecodeReals(block, &got));
    EXPECT_EQ(got, values);
    EXPECT_TRUE(Messages().empty());
    // Two downloads with the box ticked and two sets, each with its update.
    const auto log = stack->LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ALG:UPDATE"), 4);
}

TEST_F(AlgLiveTest, TheInstrumentsRefusalIsShownAndNoUpdateFollows) {
    StartAlgLive();
    panel->algName = "NOSUCH";
    SetVariable<CScalarVarDlg>(AlgDlgIds::kScalarVars, "gain", "1");
    EXPECT_EQ(Messages(),
              (Lines{"Instrument reports error: Illegal parameter value; no algorithm NOSUCH"}));
    const auto log = stack->LogLines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ALG:UPDATE"), 0);
    EXPECT_EQ(reader->Ask("SYST:ERR?"), "0,\"No error\"");  // the report read the queue
}

}  // namespace
