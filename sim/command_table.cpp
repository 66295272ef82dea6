/*
 * Maps header keywords to the handlers registered for them. Add appends to entries_, and Find
 * scans them in that order, so the first pattern that matches wins. Results are cached in
 * remembered_ as pointers into entries_ together with their captures, which ties the cache to the
 * vector's storage.
 */
#include "command_table.h"

namespace {
constexpr size_t kMaxRemembered = 4096;
constexpr size_t kMaxRememberedKey = 256;  // real headers are short; a long one is not kept
}  // namespace

void CommandTable::Add(const std::string& pattern, CommandHandler set, CommandHandler query) {
    bool common = !pattern.empty() && pattern[0] == '*';
    for (auto& entry : entries_) {  // a second Add for a header fills in the other form
        if (entry.common == common &&
            entry.pattern.Text() == (common ? pattern.substr(1) : pattern)) {
            // Changing the entry in place keeps its address, so remembered look-ups stay valid and
            // see the new handler.
            if (set) entry.set = std::move(set);
            if (query) entry.query = std::move(query);
            return;
        }
    }
    entries_.push_back(Entry{HeaderPattern(common ? pattern.substr(1) : pattern), common,
                             std::move(set), std::move(query)});
    remembered_.clear();  // entries_ may have moved
}

size_t CommandTable::RememberedBytes() const {
    size_t bytes = 0;
    for (const auto& [key, remembered] : remembered_) {
        bytes += key.size();
        for (const auto& capture : remembered.captures) bytes += capture.size();
    }
    return bytes;
}

const CommandTable::Entry* CommandTable::Find(const std::vector<std::string>& keywords, bool common,
                                              std::vector<std::string>* captures) {
    // The first character keeps common and ordinary headers apart; the keywords trig and sour give
    // ":TRIG:SOUR:", whatever their case.
    std::string key = common ? "*" : ":";
    for (const auto& k : keywords) key += ToUpper(k) + ":";
    auto hit = remembered_.find(key);
    if (hit != remembered_.end()) {
        *captures = hit->second.captures;
        return hit->second.entry;
    }
    const Entry* found = nullptr;
    for (const auto& entry : entries_) {
        if (entry.common == common && entry.pattern.Match(keywords, captures)) {
            found = &entry;
            break;
        }
    }
    if (key.size() > kMaxRememberedKey) return found;
    if (remembered_.size() >= kMaxRemembered) remembered_.clear();
    // Misses are remembered too, as a null entry without captures, so a repeated unknown header
    // skips the scan.
    remembered_[key] = Remembered{found, found ? *captures : std::vector<std::string>()};
    return found;
}
