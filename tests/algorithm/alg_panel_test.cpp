// The algorithm panel over the recorded instrument: the editor and its text
// across showings, Enter, the files (exact bytes both ways), the choosers and
// what each download sends.
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "alg_fixture.h"
#include "common/dialog_units.h"
#include "common/readout.h"
#include "panels/algorithm/alg_file.h"
#include "panels/algorithm/var_dlg.h"

namespace {

const std::string kLong(300, 'q');  // longer than the 256 characters of old

class AlgPanelTest : public AlgFixture {};

TEST_F(AlgPanelTest, ShowsTheEditorAndTakesSyncronizeWhileShown) {
    Start();
    auto* title = dlg->findChild<CReadout*>(QString::number(AlgDlgIds::kTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Algorithm Panel");
    EXPECT_EQ(dlg->size(), DluRect(0, 0, 369, 217).size());
    auto* frame = qobject_cast<QGroupBox*>(Editor()->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), "Algorithm &Editor");
    EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Program text is read in columns: the system's fixed-pitch font.
    EXPECT_EQ(Editor()->font().family(),
              QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    const QFontMetrics metrics(Editor()->font());
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('M'));
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    EXPECT_FALSE(Wnd()->Action(kIdmSyncronize)->isEnabled());
    ShowPanel(kIdmStatus);
    EXPECT_TRUE(Wnd()->Action(kIdmSyncronize)->isEnabled());
}

TEST_F(AlgPanelTest, TabAndAccessKeysReachEveryControl) {
    Start();
    const std::vector<int> order = {AlgDlgIds::kEditor,       AlgDlgIds::kOpen,
                                    AlgDlgIds::kSave,         AlgDlgIds::kDownLoad,
                                    AlgDlgIds::kDownLoadFile, AlgDlgIds::kScalarVars,
                                    AlgDlgIds::kArrayVars};
    Editor()->setFocus();
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(order[i])) << i;
    }
    // Each button's key clicks it (a pressed button clicks a moment later):
    // here the choosers are asked for and cancelled.
    const std::vector<std::pair<Qt::Key, const char*>> keys = {
        {Qt::Key_O, CAlgDlg::kOpenTitle},
        {Qt::Key_V, CAlgDlg::kSaveTitle},
        {Qt::Key_F, CAlgDlg::kDownLoadFileTitle},
    };
    for (const auto& [key, title] : keys) {
        asked.clear();
        QTest::keyClick(Wnd(), key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.empty(); })) << title;
        EXPECT_EQ(asked[0].title, title);
    }
    // The dialogs' keys, each answered by closing the dialog.
    for (Qt::Key key : {Qt::Key_D, Qt::Key_C, Qt::Key_A}) {
        bool shown = false;
        WhenShown<QDialog>([&](QDialog* d) {
            shown = d != dlg;
            d->close();
        });
        QTest::keyClick(Wnd(), key, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; })) << key;
        // Back from the dialog the main window is the active one again.
        Wnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Wnd()));
    }
    EXPECT_EQ(instr.Sent(), Lines{});
    Control<QWidget>(AlgDlgIds::kArrayVars)->setFocus();
    QTest::keyClick(Wnd(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Editor());
}

TEST_F(AlgPanelTest, EnterInsertsALineBreakWhereverTheFocusIs) {
    Start();
    SetText("ab");
    QTextCursor caret = Editor()->textCursor();
    caret.setPosition(1);
    Editor()->setTextCursor(caret);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(Text(), "a\nb");
    QTest::keyClick(Editor(), Qt::Key_Return, Qt::ShiftModifier);  // no soft break
    EXPECT_EQ(Text(), "a\n\nb");
    // From a focused button Enter is still the panel's, not a click.
    auto* save = Control<QPushButton>(AlgDlgIds::kSave);
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Enter);
    EXPECT_EQ(Text(), "a\n\n\nb");
    EXPECT_EQ(QApplication::focusWidget(), Editor());
    EXPECT_TRUE(asked.empty());
    // The hidden default button is the same command.
    auto* enter = Control<QPushButton>(AlgDlgIds::kEnter);
    ASSERT_NE(enter, nullptr);
    EXPECT_TRUE(enter->isDefault());
    EXPECT_FALSE(enter->isVisible());
    enter->click();
    EXPECT_EQ(Text(), "a\n\n\n\nb");
}

TEST_F(AlgPanelTest, TheTextSurvivesOtherPanelsWholeAndAfterAnOpen) {
    Start();
    const std::string text = "a\n" + kLong + "\n\nlast";
    SetText(text);
    ShowPanel(kIdmStatus);
    EXPECT_EQ(panel->editorText, text);
    ShowAlgorithmPanel();
    EXPECT_EQ(Text(), text);

    const std::string path = Path("opened.alg");
    WriteBytes(path, "x\r\r\ny");
    Choose(path);
    Click(AlgDlgIds::kOpen);
    ShowPanel(kIdmMainPanel);
    ShowAlgorithmPanel();
    EXPECT_EQ(Text(), "x\ny");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgPanelTest, SaveWritesCrCrLfAndOpenReadsEveryKindOfBreak) {
    Start();
    SetText("a\nb");
    const std::string saved = Path("saved.alg");
    Choose(saved);
    Click(AlgDlgIds::kSave);
    EXPECT_EQ(ReadBytes(saved), "a\r\r\nb");  // no NUL, no break at the end
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, FileChoice::Save);
    EXPECT_EQ(asked[0].title, "Save Algorithm to:");
    EXPECT_EQ(asked[0].filter, "Algorithm files (*.alg);;All Files (*)");

    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"saved", "a\r\r\nb", "a\nb"},
        {"dos", "a\r\nb", "a\nb"},
        {"unix", "a\nb", "a\nb"},
        {"mixed", "a\r\r\nb\r\nc\nd\re\r\r\n", "a\nb\nc\nd\ne\n"},
        {"nul", std::string("a\r\r\nb\0hidden", 12), "a\nb"},  // a NUL ends the text
        {"long", kLong + "\r\r\n" + kLong, kLong + "\n" + kLong},
        {"8bit", "caf\xE9 \xB5s\r\r\n\xFF", "caf\xE9 \xB5s\n\xFF"},
    };
    for (const auto& c : cases) {
        const std::string path = Path(std::string(c.name) + ".alg");
        WriteBytes(path, c.bytes);
        SetText("before");
        Choose(path);
        Click(AlgDlgIds::kOpen);
        EXPECT_EQ(Text(), c.text) << c.name;
        EXPECT_EQ(panel->editorText, c.text) << c.name;
        // Saved again, a file of the program's own form comes back byte for byte.
        const std::string again = Path(std::string(c.name) + "_again.alg");
        Choose(again);
        Click(AlgDlgIds::kSave);
        std::string expected = c.text;
        for (size_t at = expected.find('\n'); at != std::string::npos;
             at = expected.find('\n', at + 3))
            expected.replace(at, 1, "\r\r\n");
        EXPECT_EQ(ReadBytes(again), expected) << c.name;
    }
    EXPECT_EQ(asked.back().filter, "Algorithm files (*.alg);;All Files (*)");
    EXPECT_EQ(asked[1].title, "Open Algorithm file:");
    EXPECT_EQ(asked[1].kind, FileChoice::Open);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgPanelTest, FilesThatCannotBeUsedSayCouldNotOpenAndChangeNothing) {
    Start();
    const std::string empty = Path("empty.alg");
    WriteBytes(empty, "");
    SetText("kept");
    Choose(empty);
    Click(AlgDlgIds::kOpen);  // an empty file: nothing happens
    EXPECT_EQ(Text(), "kept");
    EXPECT_TRUE(Messages().empty());

    for (const std::string& path : {Path("missing.alg"), folder.path().toStdString()}) {
        Choose(path);
        Click(AlgDlgIds::kOpen);
        EXPECT_EQ(Text(), "kept") << path;
    }
    // A save that cannot create the file, or cannot write it whole (a full
    // disk shows only when the file is closed), is not taken for done.
    for (const std::string& path :
         {Path("no/such/folder/x.alg"), folder.path().toStdString(), std::string("/dev/full")}) {
        Choose(path);
        Click(AlgDlgIds::kSave);
    }
    Lines expected(4, kCannotOpen);
    expected.push_back(std::string(kCannotOpen) + "\n" + kNotRegularReason);  // a device
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(Text(), "kept");

    // Cancelled choosers do nothing at all.
    recorder.Clear();
    Click(AlgDlgIds::kOpen);
    Click(AlgDlgIds::kSave);
    Click(AlgDlgIds::kDownLoadFile);
    EXPECT_EQ(Text(), "kept");
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(instr.Count("downloadAlg"), 0);
}

// What is no regular file is neither read nor written: a FIFO would hold
// the window for ever, a device read without end or take a save. A file
// too large for the instrument's algorithm memory is not read either. Each
// is refused with its reason, and the editor keeps its text.
TEST_F(AlgPanelTest, FifosDevicesAndHugeFilesAreRefusedWithTheReason) {
    Start();
    const std::string fifo = Path("pipe.alg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sparse = Path("sparse.alg");
    const int fd = open(sparse.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kLongestAlgFile + 1)), 0);
    close(fd);
    const std::string longText = Path("long.alg");  // its text one byte too long
    WriteBytes(longText, std::string(kAlgMemoryBytes + 1, 'x'));
    struct Case {
        int button;
        std::string path;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {AlgDlgIds::kOpen, fifo, kNotRegularReason},
        {AlgDlgIds::kOpen, "/dev/zero", kNotRegularReason},
        {AlgDlgIds::kOpen, sparse, kTooLargeReason},
        {AlgDlgIds::kOpen, longText, kTooLargeReason},
        {AlgDlgIds::kSave, fifo, kNotRegularReason},
        {AlgDlgIds::kSave, "/dev/null", kNotRegularReason},
    };
    for (const Case& c : cases) {
        recorder.Clear();
        SetText("kept");
        Choose(c.path);
        Click(c.button);
        EXPECT_EQ(Messages(), Lines{std::string(kCannotOpen) + "\n" + c.reason}) << c.path;
        EXPECT_EQ(Text(), "kept") << c.path;
    }
}

// Every byte but NUL, CR and LF comes through the editor as it stands: opened,
// kept while other panels are shown, saved and downloaded (no-break space
// 0xA0 among them).
TEST_F(AlgPanelTest, EveryByteButNulCrAndLfSurvivesTheEditor) {
    Start();
    std::string line;
    for (int b = 1; b < 256; ++b)
        if (b != '\n' && b != '\r') line.push_back(static_cast<char>(b));
    ASSERT_EQ(line.size(), 253u);
    const std::string file = line + "\r\r\n" + line;
    const std::string text = line + "\n" + line;
    const std::string opened = Path("bytes.alg");
    WriteBytes(opened, file);
    Choose(opened);
    Click(AlgDlgIds::kOpen);
    EXPECT_EQ(Text(), text);
    ShowPanel(kIdmStatus);
    EXPECT_EQ(panel->editorText, text);
    ShowAlgorithmPanel();
    EXPECT_EQ(Text(), text);
    const std::string saved = Path("saved.alg");
    Choose(saved);
    Click(AlgDlgIds::kSave);
    EXPECT_EQ(ReadBytes(saved), file);
    instr.ClearSent();
    AnswerDownload({});
    Click(AlgDlgIds::kDownLoad);
    EXPECT_EQ(instr.Sent(), (Lines{"cmd ALG:UPDATE", "downloadAlg ALG1 0 /**/" + text + "\n"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgPanelTest, DownLoadSendsTheMarkerAndEveryLineWholeAfterTheUpdate) {
    struct Case {
        std::string text;
        std::string source;
    };
    const std::vector<Case> cases = {
        {"", "/**/\n"},
        {"a\nb", "/**/a\nb\n"},
        {"a\n", "/**/a\n\n"},
        {kLong + "\n" + kLong, "/**/" + kLong + "\n" + kLong + "\n"},
    };
    Start();
    for (const auto& c : cases) {
        SetText(c.text);
        instr.ClearSent();
        AnswerDownload({});
        Click(AlgDlgIds::kDownLoad);
        EXPECT_EQ(instr.Sent(), (Lines{"cmd ALG:UPDATE", "downloadAlg ALG1 0 " + c.source}))
            << c.text;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AlgPanelTest, TheDownloadDialogsFieldsGoToTheDriverAndOnlyDownLoadKeepsTheName) {
    Start();
    SetText("x");
    // The dialog offers the name, "0" and a ticked box every time.
    auto fill = [](const char* name, const char* swap, bool update) {
        return [=](CDownloadDlg* d) {
            auto* nameEdit = d->findChild<QLineEdit*>(QString::number(DownloadDlgIds::kAlgName));
            auto* swapEdit = d->findChild<QLineEdit*>(QString::number(DownloadDlgIds::kSwapSize));
            auto* box = d->findChild<QAbstractButton*>(QString::number(DownloadDlgIds::kDoUpdate));
            EXPECT_EQ(swapEdit->text(), "0");
            EXPECT_TRUE(box->isChecked());
            EXPECT_EQ(d->windowTitle(), "Down Load");
            nameEdit->setText(name);
            swapEdit->setText(swap);
            if (!update) QTest::mouseClick(box, Qt::LeftButton);
        };
    };
    instr.ClearSent();
    AnswerDownload(fill("ALG7", "512", false));
    Click(AlgDlgIds::kDownLoad);
    EXPECT_EQ(instr.Sent(), (Lines{"downloadAlg ALG7 512 /**/x\n"}));
    EXPECT_EQ(panel->algName, "ALG7");

    // The next dialogs offer the kept name; Down Load File does not change it.
    const std::string file = Path("file.alg");
    WriteBytes(file, "y");
    Choose(file);
    std::string offered;
    AnswerDownload([&](CDownloadDlg* d) {
        offered = d->algName;
        fill("ALG9", "12abc", true)(d);
    });
    instr.ClearSent();
    Click(AlgDlgIds::kDownLoadFile);
    EXPECT_EQ(offered, "ALG7");
    EXPECT_EQ(instr.Sent(), (Lines{"cmd ALG:UPDATE", "downloadAlg ALG9 12 " + file}));
    EXPECT_EQ(panel->algName, "ALG7");
    EXPECT_EQ(asked.back().title, "Select Algorithm file to be downloaded");
    EXPECT_EQ(asked.back().kind, FileChoice::Open);

    // Closing the dialog sends nothing and keeps the name.
    instr.ClearSent();
    AnswerDownload(fill("ALG3", "0", true), false);
    Click(AlgDlgIds::kDownLoad);
    Choose(file);
    AnswerDownload({}, false);
    Click(AlgDlgIds::kDownLoadFile);
    EXPECT_TRUE(instr.Sent().empty());
    EXPECT_EQ(panel->algName, "ALG7");

    // The variable dialogs offer it too (both keep the name in the same field).
    std::string scalarName, arrayName;
    auto nameIn = [](std::string* name) {
        return [name](CVarDlg* d) {
            *name = d->findChild<QLineEdit*>(QString::number(ScalarVarDlgIds::kAlgName))
                        ->text()
                        .toStdString();
            d->close();
        };
    };
    WhenShown<CScalarVarDlg>(nameIn(&scalarName));
    Click(AlgDlgIds::kScalarVars);
    WhenShown<CArrayVarDlg>(nameIn(&arrayName));
    Click(AlgDlgIds::kArrayVars);
    EXPECT_EQ(scalarName, "ALG7");
    EXPECT_EQ(arrayName, "ALG7");
    EXPECT_TRUE(instr.Sent().empty());
}

TEST_F(AlgPanelTest, AFailureIsReportedAndWhatFollowsIsNotSent) {
    Start();
    SetText("x");
    instr.FailNext("ALG:UPDATE");
    instr.ClearSent();
    AnswerDownload({});
    Click(AlgDlgIds::kDownLoad);
    EXPECT_EQ(instr.Sent(), (Lines{"cmd ALG:UPDATE", RecordedInstr::kFailReport}));

    instr.FailNext("downloadAlg");
    instr.ClearSent();
    AnswerDownload({});
    Click(AlgDlgIds::kDownLoad);
    EXPECT_EQ(instr.Sent(),
              (Lines{"cmd ALG:UPDATE", "downloadAlg ALG1 0 /**/x\n", RecordedInstr::kFailReport}));
    EXPECT_EQ(Messages(), Lines(2, RecordedInstr::kFailText));
    EXPECT_EQ(Text(), "x");
}

}  // namespace
