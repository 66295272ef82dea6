/*
 * Checks a raw parameter against a rule and turns it into one normal form, so that handlers need
 * not know the spellings. The static functions build rules; Apply trims the text and branches on
 * the rule's kind, passing numbers and integers to ApplyNumber. The result is 0 or a negative SCPI
 * error code, and *kept is written only with 0. An empty parameter gives -109, a value of the
 * wrong form -224, one out of range -222.
 */
#include "value_rule.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The multipliers a suffix may put before its unit, as powers of ten.
struct Multiplier {
    const char* mnemonic;
    int exponent;
};
// The whole prefix is compared, so the order does not matter and "M" (milli) is not mixed up with
// "MA" (mega). With amperes "MA" is prefix "M" plus unit "A", thus -3, and "MAA" is 6. The empty
// entry stands for the bare unit.
const Multiplier kMultipliers[] = {
    {"EX", 18}, {"PE", 15}, {"T", 12}, {"G", 9},   {"MA", 6},  {"K", 3},   {"", 0},
    {"M", -3},  {"U", -6},  {"N", -9}, {"P", -12}, {"F", -15}, {"A", -18},
};

const char* UnitMnemonic(Unit unit) {
    switch (unit) {
        case Unit::kSecond:
            return "S";
        case Unit::kHertz:
            return "HZ";
        case Unit::kVolt:
            return "V";
        case Unit::kAmpere:
            return "A";
        case Unit::kOhm:
            return "OHM";
        case Unit::kCelsius:
            return "CEL";
        case Unit::kNone:
            break;
    }
    return "";
}

// The power of ten that suffix (upper case) stands for in unit; false when
// it is no suffix of that unit.
bool SuffixExponent(const std::string& suffix, Unit unit, int* exponent) {
    // Not to be called with kNone: its empty name would let a bare "K" pass as a suffix.
    const std::string name = UnitMnemonic(unit);
    // MHZ and MOHM are mega, not milli: the units' own exception.
    if ((unit == Unit::kHertz || unit == Unit::kOhm) && suffix == "M" + name) {
        *exponent = 6;
        return true;
    }
    // The size is tested first, since the subtraction would wrap around for a suffix shorter than
    // the unit.
    if (suffix.size() < name.size() ||
        suffix.compare(suffix.size() - name.size(), name.size(), name) != 0)
        return false;
    const std::string prefix = suffix.substr(0, suffix.size() - name.size());
    for (const auto& m : kMultipliers) {
        if (prefix == m.mnemonic) {
            *exponent = m.exponent;
            return true;
        }
    }
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal number at the start of text (sign, digits with an
// optional point, an optional exponent), 0 when there is none; *exponentAt
// is where its exponent's 'E' stands, or npos.
size_t DecimalLength(const std::string& text, size_t* exponentAt) {
    // An 'E' counts as an exponent only with a digit behind it or behind its sign. "2E3V" thus has
    // length 3, while in "5EXS" only the "5" is the number and "EXS" is left as a suffix. "5." and
    // ".5" are numbers, "." is not.
    size_t i = 0, digits = 0;
    *exponentAt = std::string::npos;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (digits == 0) return 0;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            *exponentAt = i;
            i = j;
            while (i < text.size() && IsDigit(text[i])) ++i;
        }
    }
    return i;
}

}  // namespace

// Keeps six significant digits: 1234567 becomes "1.23457e+06".
std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

ValueRule ValueRule::Any() { return ValueRule(); }

ValueRule ValueRule::Words(const std::vector<std::string>& mnemonics) {
    ValueRule rule;
    rule.kind_ = Kind::kWords;
    // Apply tries the words in this order and takes the first match.
    for (const auto& m : mnemonics) rule.words_.push_back(Mnemonic::Parse(m));
    return rule;
}

ValueRule ValueRule::Number(double min, double max, Unit unit) {
    ValueRule rule;
    rule.kind_ = Kind::kNumber;
    rule.min_ = min;
    rule.max_ = max;
    rule.unit_ = unit;
    return rule;
}

ValueRule ValueRule::Integer(long min, long max) {
    ValueRule rule = Number(static_cast<double>(min), static_cast<double>(max));
    rule.kind_ = Kind::kInteger;
    return rule;
}

ValueRule ValueRule::Boolean() {
    ValueRule rule;
    rule.kind_ = Kind::kBoolean;
    return rule;
}

int ValueRule::Apply(const std::string& raw, std::string* kept) const {
    std::string text = Trim(raw);
    std::string upper = ToUpper(text);
    switch (kind_) {
        case Kind::kAny:
            if (text.empty()) return -109;  // missing parameter
            *kept = text;
            return 0;
        case Kind::kWords:
            for (const auto& word : words_) {
                std::string suffix;
                if (word.Matches(text, &suffix)) {
                    *kept = word.shortForm + suffix;
                    return 0;
                }
            }
            return text.empty() ? -109 : -224;
        case Kind::kBoolean:
            if (upper == "ON" || upper == "1")
                *kept = "1";
            else if (upper == "OFF" || upper == "0")
                *kept = "0";
            else
                return text.empty() ? -109 : -224;
            return 0;
        case Kind::kNumber:
        case Kind::kInteger:
            return ApplyNumber(text, upper, kept);
    }
    return -224;
}

int ValueRule::ApplyNumber(const std::string& text, const std::string& upper,
                           std::string* kept) const {
    double value = 0;
    // The bounds themselves need no range or whole-number test, so these words skip the parsing
    // below.
    if (upper == "MIN" || upper == "MINIMUM") {
        value = min_;
    } else if (upper == "MAX" || upper == "MAXIMUM") {
        value = max_;
    } else {
        if (text.empty()) return -109;
        size_t exponentAt = 0;
        const size_t length = DecimalLength(text, &exponentAt);
        if (length == 0) return -224;
        // length was measured on text but cuts upper, which works because both have the same
        // length.
        const std::string suffix = Trim(upper.substr(length));
        int exponent = 0;
        if (!suffix.empty()) {
            for (char c : suffix)
                if (c < 'A' || c > 'Z') return -224;
            // A suffix on a rule without a unit is -138, suffix not allowed; one that does not fit
            // the unit is -131, invalid suffix.
            if (unit_ == Unit::kNone) return -138;
            if (!SuffixExponent(suffix, unit_, &exponent)) return -131;
        }
        // The multiplier goes into the exponent of the decimal text, so that
        // "100 US" reads as exactly the number "100E-6" does.
        long written = 0;
        if (exponentAt != std::string::npos)
            written = std::strtol(text.c_str() + exponentAt + 1, nullptr, 10);
        // Keeps the sum with the multiplier's exponent from overflowing. 100000 is still far
        // beyond a double, so "1E999999999" is refused below just the same.
        written = std::max(-100000L, std::min(100000L, written));
        // Without an exponent exponentAt is npos, the largest size_t, and min picks length. "1.5E3
        // MV" becomes "1.5E0", "100 US" becomes "100E-6".
        const std::string decimal =
            text.substr(0, std::min(length, exponentAt)) + "E" + std::to_string(written + exponent);
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would refuse a good number.
        errno = 0;
        value = std::strtod(decimal.c_str(), nullptr);
        if (errno == ERANGE || !std::isfinite(value)) return -224;
        // The range comes before the whole-number test: for 0..255, "300.5" gives -222 and "3.5"
        // gives -224.
        if (value < min_ || value > max_) return -222;
        if (kind_ == Kind::kInteger && value != std::floor(value)) return -224;
    }
    *kept =
        kind_ == Kind::kInteger ? std::to_string(static_cast<long>(value)) : FormatNumber(value);
    return 0;
}
