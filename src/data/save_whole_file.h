// Writes a file whole or not at all: into a temporary file in the same
// folder, renamed over the target only once everything is written, so a
// failure leaves neither a partial file nor a changed old one.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QIODevice;
class QWidget;

// Empty when the file was written; otherwise why not, for the operator.
QString SaveWholeFile(const QString& path, const std::function<bool(QIODevice*)>& write);

// path with extension added when its name has none.
QString WithDefaultExtension(const QString& path, const QString& extension);

// The message shown when SaveWholeFile failed.
std::string SaveFailedMessage(const QString& what, const QString& path, const QString& reason);

// What the Data windows' save commands share: asks for the file with the save
// chooser (title, filter), adds extension when the name has none, writes it
// whole with write; a failure is a message naming what was to be saved.
void SaveChosenFile(QWidget* parent, const QString& title, const QString& filter,
                    const QString& extension, const QString& what,
                    const std::function<bool(QIODevice*)>& write);
