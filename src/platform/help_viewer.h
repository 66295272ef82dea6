// The program's help: its own pages, shipped inside the program, shown in a
// viewer window of the program.
#pragma once

#include <QWidget>

class QTextBrowser;

class CHelpViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kContentsPage = "qrc:/help/contents.html";

    explicit CHelpViewer(QWidget* owner);

    // Opens the contents page and brings the window up.
    void ShowContents();

    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_ = nullptr;
};
