// The algorithm panel's child dialog (dialog 144): a plain text editor with
// the operations around it: open and save ".alg" files, download the editor
// or a file under an algorithm name, set the algorithm's variables.
#pragma once

#include <QPointer>

#include <string>

#include "app/panel_dlg.h"

class CAlgObj;
class QPlainTextEdit;

class CAlgDlg : public CPanelDlg {
    Q_OBJECT

public:
    static constexpr const char* kFilter = "Algorithm files (*.alg);;All Files (*)";
    static constexpr const char* kOpenTitle = "Open Algorithm file:";
    static constexpr const char* kSaveTitle = "Save Algorithm to:";
    static constexpr const char* kDownLoadFileTitle = "Select Algorithm file to be downloaded";

    explicit CAlgDlg(CAlgObj* panel, QWidget* parent = nullptr);
    // Keeps the editor's text in the panel object and gives Synchronize back.
    ~CAlgDlg() override;

    // Runs once the dialog is placed in the main window.
    void OnInitDialog();

    // The default command: a line break at the caret.
    void OnEnter();
    void OpenFile();
    void SaveFile();
    void DownLoad();
    void DownLoadFile();
    void ScalarVars();
    void ArrayVars();

    QPlainTextEdit* Editor() const { return editor_; }
    // The editor's text, 8-bit, lines separated by LF.
    std::string EditorText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEditorText(const std::string& text);
    // Runs the download dialog; false when cancelled.
    bool AskDownload(std::string* name, std::string* swapSize, bool* doUpdate);
    void Send(const std::string& name, const std::string& swapSize, bool doUpdate,
              const std::string& source);

    QPointer<CAlgObj> panel_;
    QPlainTextEdit* editor_ = nullptr;
};
