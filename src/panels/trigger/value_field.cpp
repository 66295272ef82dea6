/*
 * Writes numbers into an edit field and reads them back, scaled by a multiplier letter. GetValue
 * parses what the field shows now, so typed text replaces the number SetValue stored. SetText
 * alone does not count as a value: until the first SetValue, GetValue returns 0.
 */
#include "panels/trigger/value_field.h"

#include <QLineEdit>

#include <cstdio>
#include <cstring>
#include <utility>

#include "common/eng_units.h"
#include "common/numeric_locale.h"

namespace {

// Case matters: M is 1e6 and m is 1e-3, while any unlisted character, K included, scales by 1.
double Multiplier(char letter) {
    switch (letter) {
        case 'T':
            return 1e12;
        case 'G':
            return 1e9;
        case 'M':
            return 1e6;
        case 'k':
            return 1e3;
        case 'm':
            return 1e-3;
        case 'u':
            return 1e-6;
        case 'n':
            return 1e-9;
        case 'p':
            return 1e-12;
        default:
            return 1;
    }
}

}  // namespace

CValueField::CValueField(QLineEdit* edit, std::string units, Kind kind)
    : edit_(edit), units_(std::move(units)), kind_(kind) {}

void CValueField::SetValue(double value) {
    value_ = value;
    hasValue_ = true;
    // The unscaled kind follows the number with a blank and the units.
    SetText(kind_ == kUnscaled ? Formatted(value) + " " + units_ : Formatted(value));
}

std::string CValueField::Formatted(double value) {
    // Kept alive across snprintf, whose decimal point follows the C locale.
    CNumericLocale numeric;
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

double CValueField::GetValue() {
    if (!hasValue_) return 0;
    const std::string text = GetText();
    double number = 0;
    const char* end = ReadDecimal(text.c_str(), number);
    // No number at the start: the result is 0 and value_ keeps its last good number.
    failed_ = end == text.c_str();
    if (failed_) return 0;
    if (*end != '\0') {
        const char* letter = end;
        while (*letter == ' ') ++letter;
        if (*letter == '\0') letter = end + std::strlen(end) - 1;
        // Only one letter counts, so "5 ms" gives 0.005 and "2k" gives 2000.
        number *= Multiplier(*letter);
    }
    value_ = number;
    return number;
}

std::string CValueField::GetText() const { return edit_->text().toLatin1().toStdString(); }

void CValueField::SetText(const std::string& text) {
    edit_->setText(QString::fromLatin1(text.c_str()));
}
