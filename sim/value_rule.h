// What a parameter of a setting may be, and the form the instrument keeps and
// reports it in: numbers in %g form, words in their short form, booleans as
// 1 or 0.
#pragma once

#include <string>
#include <vector>

#include "mnemonic.h"

class ValueRule {
public:
    static ValueRule Any();
    static ValueRule Words(const std::vector<std::string>& mnemonics);
    // min and max also stand for the words MIN and MAX.
    static ValueRule Number(double min, double max);
    static ValueRule Integer(long min, long max);
    static ValueRule Boolean();

    // The kept form of text, or the SCPI error code (-109, -222, -224).
    int Apply(const std::string& text, std::string* kept) const;

private:
    enum class Kind { kAny, kWords, kNumber, kInteger, kBoolean };
    Kind kind_ = Kind::kAny;
    std::vector<Mnemonic> words_;
    double min_ = 0, max_ = 0;
};

std::string FormatNumber(double value);
