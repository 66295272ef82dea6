/*
 * Cuts a SCPI message into units, and a unit into header keywords and parameters, without looking
 * up what they mean. SplitUnits comes first, then ParseUnit on each piece; Unquote and the block
 * functions then turn single parameters into their content. Separators within quoted strings and
 * definite-length blocks are data, so both splits share one scanner, which relies on BlockLength
 * to step over binary bytes.
 */
#include "scpi_lexer.h"

#include <cctype>
#include <utility>

#include "mnemonic.h"

namespace scpi_lexer {

// True with length 0 means that no definite-length block starts at pos, which includes "#0"; false
// means one starts but is malformed or cut short. For "#15hello" the width is 1, the byte count 5
// and the length 2 + 1 + 5 = 8.
bool BlockLength(const std::string& text, size_t pos, size_t* length) {
    *length = 0;
    if (pos + 1 >= text.size() || text[pos] != '#' || text[pos + 1] < '1' || text[pos + 1] > '9')
        return true;
    size_t width = static_cast<size_t>(text[pos + 1] - '0');
    if (pos + 2 + width > text.size()) return false;
    size_t bytes = 0;
    for (size_t i = 0; i < width; ++i) {
        char c = text[pos + 2 + i];
        if (c < '0' || c > '9') return false;
        // At most nine digits are read, so the value stays below 1000000000 and cannot overflow.
        bytes = bytes * 10 + static_cast<size_t>(c - '0');
    }
    if (pos + 2 + width + bytes > text.size()) return false;
    *length = 2 + width + bytes;
    return true;
}

namespace {

// Splits text at separator outside quotes, blocks and (for commas) brackets.
bool SplitTopLevel(const std::string& text, char separator, std::vector<std::string>* parts) {
    parts->clear();
    std::string current;
    char quote = 0;
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            current += c;
            // A doubled quote closes the string and opens it again at once, so 'it''s' passes
            // through whole.
            if (c == quote) quote = 0;
            continue;
        }
        size_t block = 0;
        if (c == '#') {
            if (!BlockLength(text, i, &block)) return false;
            if (block > 0) {
                current.append(text, i, block);
                // One less than the block, as the loop adds the last step itself.
                i += block - 1;
                continue;
            }
        }
        if (c == '\'' || c == '"') quote = c;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        // A semicolon splits even inside brackets, a comma only outside them: "(@1,2),5" gives
        // "(@1,2)" and "5".
        if (c == separator && (separator == ';' || depth == 0)) {
            parts->push_back(std::move(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (quote) return false;
    // The last part is added even when empty: "A;" gives two parts, and an empty text gives one.
    parts->push_back(std::move(current));
    return true;
}

}  // namespace

std::string TrimParameter(std::string text) {
    size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    size_t block = 0;
    if (BlockLength(text, begin, &block) && block > 0) {
        // a block's bytes are data: only blanks after the block go
        size_t end = begin + block;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end == text.size()) {
            // In place: a block may be megabytes.
            text.resize(begin + block);
            // The tail was cut first, while begin still counted from the old start.
            text.erase(0, begin);
            return text;
        }
    }
    return Trim(text.substr(begin));
}

bool SplitUnits(const std::string& message, std::vector<std::string>* units) {
    return SplitTopLevel(message, ';', units);
}

bool ParseUnit(const std::string& raw, ProgramUnit* unit) {
    *unit = ProgramUnit();
    size_t i = 0;
    while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    size_t start = i;
    while (i < raw.size() && !std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    unit->header = raw.substr(start, i - start);
    // Only leading blanks go: the last parameter may be a block ending in one.
    while (i < raw.size() && std::isspace(static_cast<unsigned char>(raw[i]))) ++i;
    unit->parameterText = raw.substr(i);
    std::string h = unit->header;
    // A blank unit, such as the one after a trailing semicolon, also returns false.
    if (h.empty()) return false;
    if (h.back() == '?') {
        unit->query = true;
        h.pop_back();
    }
    // "*IDN?" becomes a common query with the keyword IDN; ":SYST:ERR?" becomes an absolute query
    // with SYST and ERR. For a lone "?" h is empty here, h[0] reads as the null character, and the
    // empty word is refused below.
    if (h[0] == '*') {
        unit->common = true;
        h.erase(0, 1);
    } else if (h[0] == ':') {
        unit->absolute = true;
        h.erase(0, 1);
    }
    size_t pos = 0;
    for (;;) {
        size_t colon = h.find(':', pos);
        std::string word =
            h.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        // Refuses doubled and trailing colons, as in "A::B" and "A:".
        if (word.empty()) return false;
        for (char c : word)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
        unit->keywords.push_back(word);
        if (colon == std::string::npos) break;
        pos = colon + 1;
    }
    if (unit->common && unit->keywords.size() != 1) return false;
    // Without this test, a unit with no parameters would get one empty parameter from the split.
    if (!unit->parameterText.empty()) {
        if (!SplitTopLevel(unit->parameterText, ',', &unit->parameters)) return false;
        for (auto& p : unit->parameters) p = TrimParameter(std::move(p));
    }
    return true;
}

bool Unquote(const std::string& parameter, std::string* content) {
    std::string p = Trim(parameter);
    if (p.size() < 2 || (p[0] != '\'' && p[0] != '"') || p.back() != p[0]) return false;
    content->clear();
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        if (p[i] == p[0]) {
            // A quote inside the string must be doubled and yields one: 'it''s' gives it's. The
            // bound keeps the closing quote from serving as the second of a pair.
            if (i + 2 < p.size() && p[i + 1] == p[0])
                ++i;
            else
                return false;
        }
        content->push_back(p[i]);
    }
    return true;
}

bool BlockBytes(const std::string& parameter, std::string* bytes) {
    std::string block = parameter;
    if (!TakeBlockBytes(&block)) return false;
    *bytes = std::move(block);
    return true;
}

bool TakeBlockBytes(std::string* parameter) {
    size_t length = 0;
    // The block must fill the whole parameter; otherwise the parameter is left unchanged.
    if (!BlockLength(*parameter, 0, &length) || length == 0 || length != parameter->size())
        return false;
    // Drops the "#", the width digit and the length digits, three characters for "#15hello", and
    // leaves the data in place without a second copy.
    parameter->erase(0, 2 + static_cast<size_t>((*parameter)[1] - '0'));
    return true;
}

}  // namespace scpi_lexer
