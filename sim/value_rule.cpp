#include "value_rule.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

ValueRule ValueRule::Any() { return ValueRule(); }

ValueRule ValueRule::Words(const std::vector<std::string>& mnemonics) {
    ValueRule rule;
    rule.kind_ = Kind::kWords;
    for (const auto& m : mnemonics) rule.words_.push_back(Mnemonic::Parse(m));
    return rule;
}

ValueRule ValueRule::Number(double min, double max) {
    ValueRule rule;
    rule.kind_ = Kind::kNumber;
    rule.min_ = min;
    rule.max_ = max;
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
        case Kind::kInteger: {
            double value = 0;
            if (upper == "MIN" || upper == "MINIMUM") {
                value = min_;
            } else if (upper == "MAX" || upper == "MAXIMUM") {
                value = max_;
            } else {
                if (text.empty()) return -109;
                char* end = nullptr;
                errno = 0;
                value = std::strtod(text.c_str(), &end);
                if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return -224;
                if (value < min_ || value > max_) return -222;
                if (kind_ == Kind::kInteger && value != std::floor(value)) return -224;
            }
            *kept = kind_ == Kind::kInteger ? std::to_string(static_cast<long>(value))
                                            : FormatNumber(value);
            return 0;
        }
    }
    return -224;
}
