#include "platform/help_viewer.h"

#include <QCoreApplication>
#include <QFileInfo>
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
