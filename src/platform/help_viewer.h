// The program's help: its own pages, shown in a viewer window of the
// program. An installed program reads the installed pages
// (<prefix>/share/k5830-sfp/help); otherwise the copy built into it.
#pragma once

#include <QUrl>
#include <QWidget>

class QTextBrowser;

class CHelpViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kContentsPage = "qrc:/help/contents.html";

    explicit CHelpViewer(QWidget* owner);

    // The contents page for a program in programFolder: the installed one
    // when it is there, else the built-in one.
    static QUrl ContentsPage(const QString& programFolder);

    // Opens the contents page and brings the window up.
    void ShowContents();

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};
