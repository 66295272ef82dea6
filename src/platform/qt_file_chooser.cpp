/*
 * Sends a file request to the replacement chooser if one is set, else to the toolkit's dialog.
 */
#include "platform/qt_file_chooser.h"

#include <QFileDialog>

#include <utility>

#include "platform/modal_scope.h"

namespace {

FileChooser& Installed() {
    static FileChooser chooser;
    return chooser;
}

}  // namespace

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    // Opened before the choice is made, so a replacement chooser runs at the same modal depth as
    // the toolkit's dialog.
    const CModalScope open;
    if (const FileChooser& chooser = Installed()) return chooser(parent, request);
    // No initial folder or file name and no default suffix.
    if (request.kind == FileChoice::Save)
        return QFileDialog::getSaveFileName(parent, request.title, QString(), request.filter);
    return QFileDialog::getOpenFileName(parent, request.title, QString(), request.filter);
}

FileChooser SetFileChooser(FileChooser chooser) {
    return std::exchange(Installed(), std::move(chooser));
}
