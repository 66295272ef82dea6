// SCPI mnemonics written as in the manuals: upper case for the short form,
// the whole word for the long form ("TRIGger"), "#" for a numeric suffix.
#pragma once

#include <string>

struct Mnemonic {
    std::string shortForm;  // "TRIG"
    std::string longForm;   // "TRIGGER"
    bool numericSuffix = false;

    static Mnemonic Parse(const std::string& pattern);
    // True when word (any case) is the short or the long form, with digits
    // after it when the mnemonic takes a suffix; suffix receives them.
    bool Matches(const std::string& word, std::string* suffix) const;
};

std::string ToUpper(std::string text);
std::string Trim(const std::string& text);
