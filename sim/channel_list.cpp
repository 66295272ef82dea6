/*
 * Turns the text of a channel list into channel numbers and back. The parser strips the "(@" and
 * ")" wrapper, then walks the body with one position shared with ReadNumber, which moves it past a
 * number and the spaces around it. Range and size checks come before a range's numbers are stored,
 * so the caller's vector never grows past its limit.
 */
#include "channel_list.h"

#include <cctype>
#include <cstdlib>

namespace {

bool ReadNumber(const std::string& text, size_t* pos, int* value) {
    while (*pos < text.size() && text[*pos] == ' ') ++*pos;
    size_t start = *pos;
    while (*pos < text.size() && std::isdigit(static_cast<unsigned char>(text[*pos]))) ++*pos;
    // At most six digits, so the value stays at or below 999999 and atoi cannot overflow.
    if (*pos == start || *pos - start > 6) return false;
    *value = std::atoi(text.substr(start, *pos - start).c_str());
    while (*pos < text.size() && text[*pos] == ' ') ++*pos;
    return true;
}

}  // namespace

ListParse ParseChannelList(const std::string& text, int min, int max, size_t maxEntries,
                           std::vector<int>* numbers) {
    numbers->clear();
    if (text.size() < 3 || text.compare(0, 2, "(@") != 0 || text.back() != ')')
        return ListParse::kBad;
    std::string body = text.substr(2, text.size() - 3);
    size_t pos = 0;
    while (pos < body.size()) {
        int first = 0, last = 0;
        if (!ReadNumber(body, &pos, &first)) return ListParse::kBad;
        last = first;
        if (pos < body.size() && body[pos] == ':') {
            ++pos;
            if (!ReadNumber(body, &pos, &last)) return ListParse::kBad;
        }
        if (first < min || first > max || last < min || last > max) return ListParse::kBad;
        size_t count = static_cast<size_t>(first <= last ? last - first : first - last) + 1;
        // numbers never holds more than maxEntries, so the subtraction cannot wrap: with a limit
        // of 10 and 8 stored, 100:102 counts 3 against 2 left and is refused.
        if (count > maxEntries - numbers->size()) return ListParse::kTooLong;
        int step = first <= last ? 1 : -1;
        for (int n = first;; n += step) {
            numbers->push_back(n);
            if (n == last) break;
        }
        if (pos < body.size()) {
            if (body[pos] != ',') return ListParse::kBad;
            ++pos;
            // A comma must be followed by another entry, so "(@100,)" is bad.
            if (pos == body.size()) return ListParse::kBad;
        }
    }
    return numbers->empty() ? ListParse::kBad : ListParse::kOk;
}

std::string FormatChannelList(const std::vector<int>& numbers) {
    std::string text = "(@";
    for (size_t i = 0; i < numbers.size();) {
        // Only upward steps of one are joined: 100,101,102,110 gives "100:102,110", while 102,101
        // stays two entries.
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (i > 0) text += ",";
        text += std::to_string(numbers[i]);
        if (j > i) text += ":" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text + ")";
}
