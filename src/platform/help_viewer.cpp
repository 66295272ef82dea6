#include "platform/help_viewer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The pages live in a static library: name their initialiser so the linker
// keeps them.
static void LoadHelpPages() { Q_INIT_RESOURCE(help); }

CHelpViewer::CHelpViewer(QWidget* owner) : QWidget(owner, Qt::Window) {
    LoadHelpPages();
    setObjectName("HelpViewer");
    setWindowTitle("Soft Front Panel Help");
    resize(560, 480);
    browser_ = new QTextBrowser(this);
    // Only the shipped pages: links that leave them are not followed.
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);

    // Back and Forward through the pages seen, as in any help viewer (the
    // browser also takes Alt+Left and Alt+Right).
    auto* back = new QPushButton("&Back", this);
    back->setObjectName("HelpBack");
    auto* forward = new QPushButton("&Forward", this);
    forward->setObjectName("HelpForward");
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // Escape and Ctrl+W close the window, which stays ready for the next Help.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(4, 4, 4, 0);
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
}

QUrl CHelpViewer::ContentsPage(const QString& programFolder) {
    const QFileInfo installed(programFolder + "/../share/k5830-sfp/help/contents.html");
    if (installed.isFile()) return QUrl::fromLocalFile(installed.canonicalFilePath());
    return QUrl(QString::fromLatin1(kContentsPage));
}

void CHelpViewer::ShowContents() {
    browser_->setSource(ContentsPage(QCoreApplication::applicationDirPath()));
    show();
    raise();
    activateWindow();
}
