// What the algorithm panel and its three small dialogs share: texts are 8-bit
// (one character a byte, so every byte of a file survives the editor), and
// each small dialog is a fixed form of labelled fields.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>

#include <string>

inline std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }
inline QString FromText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<int>(text.size()));
}

// Makes dialog a modal form: object name (its resource number), caption, the
// dialog font and a fixed size in dialog units.
void SetUpForm(QDialog* dialog, int resource, const char* caption, int width, int height);

// A field with id at the dialog-unit rectangle field, holding text, and its
// label at the rectangle label; the label is the field's buddy, so its access
// key reaches the field.
QLineEdit* AddField(QDialog* dialog, const char* labelText, const QRect& label, int id,
                    const QRect& field, const std::string& text = std::string());
