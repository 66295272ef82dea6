// A number bound to an edit field of a dialog: it writes the value with "%g"
// and a units suffix, and reads the field's text back as a number with an
// optional multiplier letter (5k is 5000, 2.5m is 0.0025).
#pragma once

#include <string>

class QLineEdit;

class CValueField {
public:
    // How a value is shown. The one kind in use shows it unscaled, followed by
    // one blank and the units text.
    enum Kind { kUnscaled = 0 };

    explicit CValueField(QLineEdit* edit, std::string units = "", Kind kind = kUnscaled);

    // Stores value and writes it into the field ("100" and the suffix).
    void SetValue(double value);
    // value written with "%g", with a decimal point whatever the locale.
    static std::string Formatted(double value);
    // 0 until the first SetValue. Otherwise the field's text read as a decimal
    // number; the first non-blank character after it (the last one when all
    // of the rest is blank) may scale it: T G M k m u n p, case sensitive.
    // Text that does not start with a number sets the error flag and gives 0.
    // The result becomes the stored value.
    double GetValue();

    // The field's text as it stands; SetText writes text unchanged and leaves
    // the stored value alone.
    std::string GetText() const;
    void SetText(const std::string& text);

    bool HasValue() const { return hasValue_; }
    double StoredValue() const { return value_; }
    // Set when the text last read did not start with a number.
    bool Failed() const { return failed_; }

    QLineEdit* Edit() const { return edit_; }

private:
    QLineEdit* edit_;
    std::string units_;
    Kind kind_;
    double value_ = 0;
    bool hasValue_ = false;
    bool failed_ = false;
};
