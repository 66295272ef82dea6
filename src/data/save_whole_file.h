// Writes a file whole or not at all: into a temporary file in the same
// folder, renamed over the target only once everything is written, so a
// failure leaves neither a partial file nor a changed old one.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>

class QIODevice;

// Empty when the file was written; otherwise why not, for the operator.
QString SaveWholeFile(const QString& path, const std::function<bool(QIODevice*)>& write);
QString SaveWholeFile(const QString& path, const QByteArray& bytes);

// path with extension added when its name has none.
QString WithDefaultExtension(const QString& path, const QString& extension);

// The message shown when SaveWholeFile failed.
std::string SaveFailedMessage(const QString& what, const QString& path, const QString& reason);
