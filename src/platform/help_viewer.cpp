#include "platform/help_viewer.h"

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

void CHelpViewer::ShowContents() {
    browser_->setSource(QUrl(QString::fromLatin1(kContentsPage)));
    show();
    raise();
    activateWindow();
}
