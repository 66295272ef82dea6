#include "panels/algorithm/alg_dlg.h"

#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

#include <new>

#include "common/panel_color.h"
#include "common/placed_control.h"
#include "instrument/instr_obj.h"
#include "panels/algorithm/alg_file.h"
#include "panels/algorithm/alg_form.h"
#include "panels/algorithm/alg_obj.h"
#include "panels/algorithm/download_dlg.h"
#include "panels/algorithm/var_dlg.h"
#include "platform/message_box.h"
#include "platform/modal_dialog.h"
#include "platform/qt_file_chooser.h"
#include "resources/alg_ids.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 125;
constexpr int kCannotOpenString = 126;
constexpr int kNoMemoryString = 59142;
// Every downloaded text starts with it; the driver tells a text from a file
// path by it.
constexpr const char* kSourceMarker = "/**/";

bool IsEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The 8-bit path the instrument and the C library take.
std::string PathText(const QString& path) { return QFile::encodeName(path).toStdString(); }

// "Could not open file.", and why when there is more to say.
void ShowCannotOpen(const std::string& reason) {
    ShowMessage(LoadString(kCannotOpenString) + (reason.empty() ? "" : "\n" + reason));
}

}  // namespace

CAlgDlg::CAlgDlg(CAlgObj* panel, QWidget* parent)
    : CPanelDlg("AlgDlg", 369, 217, parent), panel_(panel) {
    AddTitle(AlgDlgIds::kTitle, 4, 4, 361, 14, LoadString(kTitleString), PanelColor(1),
             TitleFont::System);

    // Created in the order Tab visits them: the editor, then the buttons.
    auto* frame = Place(new QGroupBox("Algorithm &Editor", this), -1, 4, 22, 288, 191);
    editor_ = Placed(new QPlainTextEdit(frame), AlgDlgIds::kEditor, DluRect(4, 10, 280, 177));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Program text is read in columns.
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the editor, as in any other field; Enter is the panel's (below).
    editor_->setTabChangesFocus(true);
    editor_->installEventFilter(this);

    struct Button {
        const char* text;
        int id;
        int y;
        void (CAlgDlg::*action)();
    };
    const Button buttons[] = {
        {"&Open Algorithm...", AlgDlgIds::kOpen, 28, &CAlgDlg::OpenFile},
        {"Sa&ve Algorithm...", AlgDlgIds::kSave, 46, &CAlgDlg::SaveFile},
        {"&Down Load...", AlgDlgIds::kDownLoad, 78, &CAlgDlg::DownLoad},
        {"Down Load &File...", AlgDlgIds::kDownLoadFile, 96, &CAlgDlg::DownLoadFile},
        {"S&calar vars...", AlgDlgIds::kScalarVars, 128, &CAlgDlg::ScalarVars},
        {"&Array vars...", AlgDlgIds::kArrayVars, 146, &CAlgDlg::ArrayVars},
    };
    for (const Button& b : buttons) {
        auto* button = Place(new QPushButton(b.text, this), b.id, 298, b.y, 66, 14);
        // Enter anywhere is the panel's default command, not a click.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.action);
    }
    // The hidden default button carries the Enter command.
    auto* enter = Place(new QPushButton(this), AlgDlgIds::kEnter, 0, 0, 1, 1);
    enter->setDefault(true);
    enter->hide();
    connect(enter, &QPushButton::clicked, this, &CAlgDlg::OnEnter);
}

CAlgDlg::~CAlgDlg() {
    if (panel_) panel_->editorText = EditorText();
    SetSyncAvailable(true);
}

void CAlgDlg::OnInitDialog() {
    SetSyncAvailable(false);
    FitClientTo();
    if (panel_) SetEditorText(panel_->editorText);
    editor_->setFocus();
}

// The document's raw text keeps every character as it is (the plain text
// would turn a no-break space into a blank); its block breaks become LF.
std::string CAlgDlg::EditorText() const {
    QString text = editor_->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return ToText(text);
}

void CAlgDlg::SetEditorText(const std::string& text) { editor_->setPlainText(FromText(text)); }

void CAlgDlg::keyPressEvent(QKeyEvent* event) {
    // The hidden default button cannot take Enter itself: only a visible
    // default button does.
    if (IsEnter(event)) {
        OnEnter();
        return;
    }
    CPanelDlg::keyPressEvent(event);
}

bool CAlgDlg::eventFilter(QObject* watched, QEvent* event) {
    // The editor has no Enter of its own: Shift+Enter would make a break the
    // 8-bit text cannot hold.
    if (watched == editor_ && IsEnter(event)) {
        OnEnter();
        return true;
    }
    return CPanelDlg::eventFilter(watched, event);
}

void CAlgDlg::OnEnter() {
    editor_->insertPlainText("\n");
    editor_->setFocus();
}

void CAlgDlg::OpenFile() {
    const QString path = ChooseFile(this, {FileChoice::Open, kOpenTitle, kFilter});
    if (path.isEmpty()) return;
    try {
        std::string bytes, reason;
        if (!ReadAlgFile(PathText(path), &bytes, &reason)) {
            ShowCannotOpen(reason);
            return;
        }
        if (bytes.empty()) return;  // an empty file leaves the editor as it is
        const std::string text = EditorTextOf(bytes);
        if (text.size() > kAlgMemoryBytes) {
            ShowCannotOpen(kTooLargeReason);
            return;
        }
        if (panel_) panel_->editorText = text;
        SetEditorText(text);
    } catch (const std::bad_alloc&) {
        ShowMessage(LoadString(kNoMemoryString));
    }
}

void CAlgDlg::SaveFile() {
    const QString path = ChooseFile(this, {FileChoice::Save, kSaveTitle, kFilter});
    if (path.isEmpty()) return;
    std::string reason;
    if (!WriteAlgFile(PathText(path), FileBytesOf(EditorText()), &reason)) ShowCannotOpen(reason);
}

bool CAlgDlg::AskDownload(std::string* name, std::string* swapSize, bool* doUpdate) {
    CDownloadDlg dlg(this, panel_ ? panel_->algName : std::string(), true);
    if (ExecModal(dlg) != QDialog::Accepted) return false;
    *name = dlg.algName;
    *swapSize = dlg.swapSize;
    *doUpdate = dlg.doUpdate;
    return true;
}

void CAlgDlg::Send(const std::string& name, const std::string& swapSize, bool doUpdate,
                   const std::string& source) {
    CInstrObj* instrument = Instrument();
    // After a failure nothing more is sent.
    GuardedCall([&] {
        if (doUpdate) instrument->AlgUpdate();
        instrument->DownloadAlgorithm(name.c_str(), swapSize.c_str(), source.c_str());
    });
}

void CAlgDlg::DownLoad() {
    std::string name, swapSize;
    bool doUpdate = false;
    if (!AskDownload(&name, &swapSize, &doUpdate)) return;
    if (panel_) panel_->algName = name;
    // Every line whole, each followed by one LF; none after the marker.
    Send(name, swapSize, doUpdate, kSourceMarker + EditorText() + "\n");
}

void CAlgDlg::DownLoadFile() {
    const QString path = ChooseFile(this, {FileChoice::Open, kDownLoadFileTitle, kFilter});
    if (path.isEmpty()) return;
    std::string name, swapSize;
    bool doUpdate = false;
    if (!AskDownload(&name, &swapSize, &doUpdate)) return;
    // The driver reads the file; the name stays what it was.
    Send(name, swapSize, doUpdate, PathText(path));
}

void CAlgDlg::ScalarVars() {
    CScalarVarDlg dlg(this, panel_ ? panel_->algName : std::string());
    ExecModal(dlg);
}

void CAlgDlg::ArrayVars() {
    CArrayVarDlg dlg(this, panel_ ? panel_->algName : std::string());
    ExecModal(dlg);
}
