/*
 * Asks for a path, completes its extension and has a callback fill a temporary file that replaces
 * the target at commit. Failure travels as text: an empty string from SaveWholeFile means success,
 * and anything else ends up in the operator's message.
 */
#include "data/save_whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

#include "platform/message_box.h"
#include "platform/qt_file_chooser.h"

QString SaveWholeFile(const QString& path, const std::function<bool(QIODevice*)>& write) {
    QSaveFile file(path);
    // Never written in place: a failure must not leave half a file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!write(&file)) {
        // The callback can return false without the device having an error of its own, hence the
        // fallback text: an empty result would read as success.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("the data could not be written") : reason;
    }
    if (!file.commit()) return file.errorString();
    return QString();
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
    // "run" becomes "run.csv", while "run.txt" stays; in "run.1" the "1" already counts as an
    // extension.
    return QFileInfo(path).suffix().isEmpty() ? path + "." + extension : path;
}

std::string SaveFailedMessage(const QString& what, const QString& path, const QString& reason) {
    // One arg() call with three texts replaces the markers in a single pass, so a "%2" inside a
    // path is left alone.
    return QStringLiteral("%1 could not be saved to %2: %3. Nothing was written.")
        .arg(what, path, reason)
        .toStdString();
}

void SaveChosenFile(QWidget* parent, const QString& title, const QString& filter,
                    const QString& extension, const QString& what,
                    const std::function<bool(QIODevice*)>& write) {
    FileRequest request;
    request.kind = FileChoice::Save;
    request.title = title;
    request.filter = filter;
    const QString chosen = ChooseFile(parent, request);
    // An empty path ends the command without a message.
    if (chosen.isEmpty()) return;
    const QString path = WithDefaultExtension(chosen, extension);
    const QString failure = SaveWholeFile(path, write);
    if (!failure.isEmpty()) ShowMessage(SaveFailedMessage(what, path, failure));
}
