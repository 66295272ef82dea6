// The algorithm panel shown in the started program, with the file chooser
// answered from a queue (every request kept) and a folder for the files.
#pragma once

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "panels/algorithm/alg_dlg.h"
#include "panels/algorithm/alg_obj.h"
#include "panels/algorithm/download_dlg.h"
#include "platform/qt_file_chooser.h"
#include "resources/alg_ids.h"
#include "resources/app_ids.h"
#include "resources/string_table.h"

class AlgFixture : public AppFixture {
protected:
    static constexpr const char* kCannotOpen = "Could not open file.";

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        previousChooser = SetFileChooser([this](QWidget*, const FileRequest& request) {
            asked.push_back(request);
            if (chosen.empty()) return QString();  // cancelled
            const QString path = chosen.front();
            chosen.pop_front();
            return path;
        });
    }
    void TearDown() override {
        AppFixture::TearDown();
        SetFileChooser(previousChooser);
    }
    void Started() override {
        Wnd()->StopTickTimer();
        // Focus and access keys work in the active window only.
        Wnd()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Wnd()));
        panel = qobject_cast<CAlgObj*>(App()->FindObject(LoadString(125)));
        ASSERT_NE(panel, nullptr);
        ShowAlgorithmPanel();
        instr.ClearSent();  // what the main panel asked at the start
    }
    void ShowAlgorithmPanel() {
        dlg = qobject_cast<CAlgDlg*>(ShowPanel(kIdmAlgorithm));
        ASSERT_NE(dlg, nullptr);
    }

    QPlainTextEdit* Editor() const { return dlg->Editor(); }
    std::string Text() const { return dlg->EditorText(); }
    void SetText(const std::string& text) {
        Editor()->setPlainText(QString::fromLatin1(text.c_str()));
    }

    std::string Path(const std::string& name) const {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }
    // The next chooser answers path (an empty one cancels).
    void Choose(const std::string& path) { chosen.push_back(QString::fromStdString(path)); }

    static void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // Answers the next "Down Load" dialog: fill runs on it, then OK (or the
    // close box when ok is false).
    static void AnswerDownload(std::function<void(CDownloadDlg*)> fill, bool ok = true) {
        WhenShown<CDownloadDlg>([fill, ok](CDownloadDlg* d) {
            if (fill) fill(d);
            if (ok)
                QTest::mouseClick(
                    d->findChild<QAbstractButton*>(QString::number(DownloadDlgIds::kOk)),
                    Qt::LeftButton);
            else
                d->close();
        });
    }

    QTemporaryDir folder;
    std::deque<QString> chosen;
    std::vector<FileRequest> asked;
    FileChooser previousChooser;
    CAlgObj* panel = nullptr;
    CAlgDlg* dlg = nullptr;
};
