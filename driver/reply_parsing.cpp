/*
 * Converts reply text into numbers, error entries and fields, returning false on input it cannot
 * read. Numbers are trimmed, then accepted only if the C conversion uses up the whole text.
 * ToInt32 falls back on ToReal64 for text that is no plain integer, and ToErrorEntry reads its
 * code through ToInt32.
 */
#include "reply_parsing.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace reply_parsing {
namespace {

std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool HasDigit(const std::string& text) {
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return false;
}

// Decimal number characters only: strtod would also take hexadecimal
// ("0x10", "0x1p3"), which the instrument never sends.
bool IsDecimalText(const std::string& text) {
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.' &&
            c != 'e' && c != 'E')
            return false;
    return true;
}

}  // namespace

bool ToReal64(const std::string& reply, double* value) {
    std::string text = Trim(reply);
    if (text.empty() || !HasDigit(text) || !IsDecimalText(text)) return false;
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    // The characters of 1-2 all pass the test above, but strtod stops at the minus, so end catches
    // it. 1e400 sets ERANGE; errno is cleared first because success leaves it as it was.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(parsed)) return false;
    *value = parsed;
    return true;
}

bool ToInt32(const std::string& reply, int32_t* value) {
    std::string text = Trim(reply);
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long whole = std::strtoll(text.c_str(), &end, 10);
    if (*end == '\0' && errno == 0 && HasDigit(text)) {
        if (whole < INT32_MIN || whole > INT32_MAX) return false;
        *value = static_cast<int32_t>(whole);
        return true;
    }
    // 1.2E+01 gets here because strtoll stops at the point; it reads as 12, equals its floor and
    // fits. 1.5 fails the floor test. The range is tested before the cast, which is undefined
    // outside it.
    double real = 0;
    if (!ToReal64(text, &real) || real != std::floor(real) || real < INT32_MIN || real > INT32_MAX)
        return false;
    *value = static_cast<int32_t>(real);
    return true;
}

bool ToErrorEntry(const std::string& reply, int32_t* code, std::string* message) {
    std::string text = Trim(reply);
    size_t comma = text.find(',');
    if (comma == std::string::npos || !ToInt32(text.substr(0, comma), code)) return false;
    std::string rest = Trim(text.substr(comma + 1));
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return false;
    message->clear();
    for (size_t i = 1; i + 1 < rest.size(); ++i) {
        // "a""b" becomes a"b. The i + 2 bound keeps the closing quote from counting as half of a
        // pair.
        if (rest[i] == '"' && i + 2 < rest.size() && rest[i + 1] == '"') ++i;
        message->push_back(rest[i]);
    }
    return true;
}

bool Field(const std::string& reply, int index, std::string* field) {
    size_t begin = 0;
    // Each pass skips one comma: in A,,C field 1 is empty but found, and field 3 fails.
    for (int i = 0; i < index; ++i) {
        begin = reply.find(',', begin);
        if (begin == std::string::npos) return false;
        ++begin;
    }
    size_t end = reply.find(',', begin);
    *field = Trim(reply.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    return true;
}

}  // namespace reply_parsing
