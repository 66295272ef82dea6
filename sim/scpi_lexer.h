// Splits a received program message into its units and their parts, keeping
// quoted strings, channel lists and binary blocks whole.
#pragma once

#include <string>
#include <vector>

struct ProgramUnit {
    std::string header;                 // as received, e.g. ":TRIG:SOUR?" or "*IDN?"
    std::vector<std::string> keywords;  // header words without colons or '?'
    bool query = false;
    bool common = false;    // a "*" command
    bool absolute = false;  // began with ':'
    std::string parameterText;
    std::vector<std::string> parameters;  // trimmed, split at top-level commas
};

namespace scpi_lexer {

// Units of a message separated by ';'. Returns false when a quote or block
// is not closed or a header is malformed.
bool SplitUnits(const std::string& message, std::vector<std::string>* units);
bool ParseUnit(const std::string& text, ProgramUnit* unit);
// A quoted string parameter's content ('' or "" stand for one quote).
bool Unquote(const std::string& parameter, std::string* content);
// A definite-length block parameter's bytes.
bool BlockBytes(const std::string& parameter, std::string* bytes);
// The same in place: the block's header goes, its bytes stay (no copy of
// them); false, and the parameter left alone, when it is no block.
bool TakeBlockBytes(std::string* parameter);
// Length of the block that starts at text[pos] ('#'), or 0 when there is
// none there; false when the header is malformed.
bool BlockLength(const std::string& text, size_t pos, size_t* length);
// Removes surrounding blanks, leaving the bytes of a block parameter alone.
std::string TrimParameter(std::string text);

}  // namespace scpi_lexer
