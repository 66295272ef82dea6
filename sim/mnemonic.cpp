/*
 * Turns a manual-style pattern into its two upper-case spellings and tests words against them,
 * ignoring case.
 */
#include "mnemonic.h"

#include <cctype>

std::string ToUpper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

Mnemonic Mnemonic::Parse(const std::string& pattern) {
    Mnemonic m;
    std::string word = pattern;
    if (!word.empty() && word.back() == '#') {
        m.numericSuffix = true;
        word.pop_back();
    }
    // The short form ends at the first lower-case letter: TTLTrg# gives TTLT and TTLTRG, while BUS
    // has the same text for both.
    size_t i = 0;
    while (i < word.size() && !std::islower(static_cast<unsigned char>(word[i]))) ++i;
    m.shortForm = word.substr(0, i);
    m.longForm = ToUpper(word);
    return m;
}

bool Mnemonic::Matches(const std::string& word, std::string* suffix) const {
    std::string upper = ToUpper(word);
    std::string digits;
    if (numericSuffix) {
        size_t end = upper.size();
        while (end > 0 && std::isdigit(static_cast<unsigned char>(upper[end - 1]))) --end;
        // The digits are split off before the comparison, so ttlt3 becomes TTLT and 3; without
        // digits the word is refused.
        digits = upper.substr(end);
        upper.erase(end);
        if (digits.empty()) return false;
    }
    // Nothing between the two forms matches: TRIG and TRIGGER do, TRIGG does not.
    if (upper != shortForm && upper != longForm) return false;
    if (suffix) *suffix = digits;
    return true;
}
