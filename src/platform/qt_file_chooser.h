// The toolkit's standard open and save file choosers, behind one call that
// tests replace (a test cannot click a file dialog).
#pragma once

#include <QString>

#include <functional>

class QWidget;

enum class FileChoice { Open, Save };

struct FileRequest {
    FileChoice kind = FileChoice::Open;
    QString title;
    QString filter;  // filters separated by ";;", for example "Text (*.txt);;All Files (*)"
};

// Returns the chosen path, or an empty text when the operator cancelled.
using FileChooser = std::function<QString(QWidget* parent, const FileRequest& request)>;

// Asks with the installed chooser; without one, with the toolkit's dialog (the
// save chooser asks before it overwrites a file).
QString ChooseFile(QWidget* parent, const FileRequest& request);

// Replaces the chooser (an empty one restores the toolkit's); returns the
// previous one so a test can put it back.
FileChooser SetFileChooser(FileChooser chooser);
