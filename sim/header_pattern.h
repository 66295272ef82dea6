// A command header as the manuals write it: "INPut:FILTer[:LPASs][:STATe]",
// "OUTPut:TTLTrg#[:STATe]" (a numeric suffix) or "[SENSe:]FUNCtion:STRain:*"
// (any keyword). Matching takes the keywords of a received header.
#pragma once

#include <string>
#include <vector>

#include "mnemonic.h"

class HeaderPattern {
public:
    explicit HeaderPattern(const std::string& pattern);

    // True when keywords (without colons or '?') name this header; captures
    // receive the numeric suffixes and wildcard keywords in order.
    bool Match(const std::vector<std::string>& keywords, std::vector<std::string>* captures) const;
    const std::string& Text() const { return text_; }

private:
    struct Node {
        Mnemonic mnemonic;
        bool optional = false;
        bool wildcard = false;
    };
    bool MatchFrom(size_t node, const std::vector<std::string>& keywords, size_t k,
                   std::vector<std::string>* captures) const;

    std::string text_;
    std::vector<Node> nodes_;
};
