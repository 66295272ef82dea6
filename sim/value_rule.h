// What a parameter of a setting may be, and the form the instrument keeps and
// reports it in: numbers in %g form, words in their short form, booleans as
// 1 or 0.
#pragma once

#include <string>
#include <vector>

#include "mnemonic.h"

// The unit a numeric parameter is measured in. A value may name it in a
// suffix, with a multiplier before it: "100 US", "2 KHZ", "5 MV".
enum class Unit { kNone, kSecond, kHertz, kVolt, kAmpere, kOhm, kCelsius };

class ValueRule {
public:
    static ValueRule Any();
    static ValueRule Words(const std::vector<std::string>& mnemonics);
    // min and max (in the unit) also stand for the words MIN and MAX.
    static ValueRule Number(double min, double max, Unit unit = Unit::kNone);
    static ValueRule Integer(long min, long max);
    static ValueRule Boolean();

    // The kept form of text, or the SCPI error code (-109, -131, -138, -222,
    // -224).
    int Apply(const std::string& text, std::string* kept) const;

private:
    enum class Kind { kAny, kWords, kNumber, kInteger, kBoolean };
    // upper: text in upper case, as the caller has it already.
    int ApplyNumber(const std::string& text, const std::string& upper, std::string* kept) const;

    Kind kind_ = Kind::kAny;
    std::vector<Mnemonic> words_;
    double min_ = 0, max_ = 0;
    Unit unit_ = Unit::kNone;
};

std::string FormatNumber(double value);
