/*
 * Trims, searches and cuts short texts and reads integers from them. Positions outside a text are
 * clipped or answered with -1.
 */
#include "common/text_utils.h"

#include <climits>
#include <cstdlib>
#include <cstring>

void TrimBlanks(std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        text.clear();
        return;
    }
    const size_t end = text.find_last_not_of(' ');
    text = text.substr(begin, end - begin + 1);
}

void TrimBlanks(char* text) {
    if (!text) return;
    size_t length = std::strlen(text);
    while (length > 0 && text[length - 1] == ' ') --length;
    size_t begin = 0;
    while (begin < length && text[begin] == ' ') ++begin;
    // The two ranges can overlap, which memcpy does not allow. For "  ab " length is 4 and begin
    // 2, so two characters move to the front.
    std::memmove(text, text + begin, length - begin);
    text[length - begin] = '\0';
}

int FindCharFrom(const std::string& text, int start, char ch) {
    if (start < 0) start = 0;
    if (static_cast<size_t>(start) >= text.size()) return -1;
    const size_t at = text.find(ch, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string SubstringBetween(const std::string& text, int first, int last) {
    if (first < 0) first = 0;
    const int size = static_cast<int>(text.size());
    // With an empty text last ends below 0, and the next test returns an empty string.
    if (last >= size) last = size - 1;
    if (first > last) return std::string();
    // Both ends count: first 2 and last 4 of "abcdef" give three characters, "cde".
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
}

int ReadDecimalInt(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // A number too large for an int must not wrap round into a valid range.
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}
