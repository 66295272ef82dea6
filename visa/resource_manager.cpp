#include "resource_manager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

ViStatus ResourceManager::GetAttribute(ViAttr, void*) { return VI_ERROR_NSUP_ATTR; }
ViStatus ResourceManager::SetAttribute(ViAttr, ViAttrState) { return VI_ERROR_NSUP_ATTR; }

std::vector<std::string> ResourceManager::Search(const std::string& expression) const {
    std::vector<std::string> found;
    for (const auto& row : table_->Rows())
        if (MatchesVisaExpression(expression, row.name)) found.push_back(row.name);
    return found;
}

namespace {

// One element of an expression: a set of characters (or any), maybe repeated.
struct Atom {
    bool any = false;
    bool negate = false;
    std::string chars;
    bool repeated = false;
    bool Matches(char c) const {
        if (any) return true;
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        bool in = false;
        for (char s : chars)
            if (std::tolower(static_cast<unsigned char>(s)) == lower) in = true;
        return in != negate;
    }
};

bool Compile(const std::string& expression, std::vector<Atom>* atoms) {
    for (size_t i = 0; i < expression.size(); ++i) {
        char c = expression[i];
        if (c == '*') {
            if (atoms->empty() || atoms->back().repeated) return false;
            atoms->back().repeated = true;
            continue;
        }
        Atom atom;
        if (c == '?') {
            atom.any = true;
        } else if (c == '[') {
            size_t close = expression.find(']', i + 1);
            if (close == std::string::npos) return false;
            std::string set = expression.substr(i + 1, close - i - 1);
            if (!set.empty() && set[0] == '^') {
                atom.negate = true;
                set.erase(0, 1);
            }
            for (size_t k = 0; k < set.size(); ++k) {
                if (k + 2 < set.size() && set[k + 1] == '-') {
                    for (char r = set[k]; r <= set[k + 2]; ++r) atom.chars += r;
                    k += 2;
                } else {
                    atom.chars += set[k];
                }
            }
            i = close;
        } else {
            if (c == '\\' && i + 1 < expression.size()) c = expression[++i];
            atom.chars = std::string(1, c);
        }
        atoms->push_back(atom);
    }
    return true;
}

// Every atom index the text so far can have reached, kept as one set and
// advanced a character at a time, so a match costs atoms x characters at
// most however many repeats the expression holds (trying each way a repeat
// could end, one after another, is exponential in their number).
bool Match(const std::vector<Atom>& atoms, const std::string& text) {
    const size_t n = atoms.size();
    std::vector<char> now(n + 1, 0), next(n + 1, 0);
    auto close = [&atoms, n](std::vector<char>& states) {  // a repeat may match nothing
        for (size_t a = 0; a < n; ++a)
            if (states[a] && atoms[a].repeated) states[a + 1] = 1;
    };
    now[0] = 1;
    close(now);
    for (char c : text) {
        std::fill(next.begin(), next.end(), 0);
        bool any = false;
        for (size_t a = 0; a < n; ++a) {
            if (!now[a] || !atoms[a].Matches(c)) continue;
            next[atoms[a].repeated ? a : a + 1] = 1;
            any = true;
        }
        if (!any) return false;
        close(next);
        now.swap(next);
    }
    return now[n] != 0;
}

}  // namespace

bool MatchesVisaExpression(const std::string& expression, const std::string& text) {
    std::vector<Atom> atoms;
    return Compile(expression, &atoms) && Match(atoms, text);
}
