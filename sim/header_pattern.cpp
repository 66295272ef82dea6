/*
 * Turns a written command header into a list of nodes, one per keyword, and tests received
 * keywords against it. The constructor parses once; Match then starts the recursive walk in
 * MatchFrom. The walk succeeds only when nodes and keywords run out together.
 */
#include "header_pattern.h"

HeaderPattern::HeaderPattern(const std::string& pattern) : text_(pattern) {
    size_t i = 0;
    while (i < pattern.size()) {
        bool optional = pattern[i] == '[';
        if (optional) ++i;
        if (i < pattern.size() && pattern[i] == ':') ++i;
        size_t end = i;
        while (end < pattern.size() && pattern[end] != ':' && pattern[end] != '[' &&
               pattern[end] != ']')
            ++end;
        Node node;
        std::string word = pattern.substr(i, end - i);
        node.wildcard = word == "*";
        node.mnemonic = Mnemonic::Parse(word);
        node.optional = optional;
        nodes_.push_back(node);
        i = end;
        // "[:STATe]" closes after the word, "[SENSe:]" after its colon
        if (optional && i < pattern.size() && pattern[i] == ':' && i + 1 < pattern.size() &&
            pattern[i + 1] == ']')
            ++i;
        // For "[SENSe:]FUNCtion" the first round stores an optional SENSe node and ends past the
        // ']', so the next round starts at 'F'.
        if (i < pattern.size() && pattern[i] == ']') ++i;
    }
}

bool HeaderPattern::Match(const std::vector<std::string>& keywords,
                          std::vector<std::string>* captures) const {
    std::vector<std::string> found;
    if (!MatchFrom(0, keywords, 0, &found)) return false;
    // Written only on success, so a failed match leaves the caller's list as it was.
    if (captures) *captures = found;
    return true;
}

bool HeaderPattern::MatchFrom(size_t n, const std::vector<std::string>& keywords, size_t k,
                              std::vector<std::string>* captures) const {
    if (n == nodes_.size()) return k == keywords.size();
    const Node& node = nodes_[n];
    if (k < keywords.size()) {
        size_t mark = captures->size();
        std::string suffix;
        bool hit = node.wildcard || node.mnemonic.Matches(keywords[k], &suffix);
        if (hit) {
            if (node.wildcard) captures->push_back(ToUpper(keywords[k]));
            if (node.mnemonic.numericSuffix) captures->push_back(suffix);
            if (MatchFrom(n + 1, keywords, k + 1, captures)) return true;
            // The branch that took this keyword failed: its captures go before an optional node is
            // tried as absent.
            captures->resize(mark);
        }
    }
    return node.optional && MatchFrom(n + 1, keywords, k, captures);
}
