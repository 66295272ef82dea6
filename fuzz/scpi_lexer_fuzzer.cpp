// The simulator's lexer: the units of a message joined by ';' give the
// message back; a parsed unit's keywords are words of its header; quoting a
// text and unquoting it, or putting bytes in a block and taking them out,
// gives the same bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ieee_block.h"
#include "scpi_lexer.h"

using namespace scpi_lexer;

namespace {

// A text ParseUnit refuses is no finding, so the check simply ends there; only what it accepts has
// rules to keep.
void CheckUnit(const std::string& text) {
    ProgramUnit unit;
    if (!ParseUnit(text, &unit)) return;
    FUZZ_CHECK(!unit.header.empty() && !unit.keywords.empty());
    FUZZ_CHECK(text.find(unit.header) != std::string::npos);
    FUZZ_CHECK(unit.query == (unit.header.back() == '?'));
    // A common command has one keyword, held without its '*': "*IDN?" gives IDN, as the test for
    // letters, digits and '_' below would fail on the star.
    FUZZ_CHECK(!unit.common || unit.keywords.size() == 1);
    for (const auto& word : unit.keywords) {
        FUZZ_CHECK(!word.empty());
        FUZZ_CHECK(unit.header.find(word) != std::string::npos);
        for (char c : word) FUZZ_CHECK(std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    }
    FUZZ_CHECK(unit.parameterText.empty() == unit.parameters.empty());
    for (const auto& p : unit.parameters) {
        std::string content;
        // The two outer quotes go and doubled ones shrink to one, so 'a''b' with 6 characters
        // gives 3.
        if (Unquote(p, &content)) FUZZ_CHECK(content.size() + 2 <= p.size());
        std::string bytes;
        if (BlockBytes(p, &bytes)) FUZZ_CHECK(bytes.size() < p.size());
    }
}

void CheckQuoting(const std::string& content) {
    // Inside a quoted text its own quote is doubled, the other kind is not, so the same content is
    // tried both ways.
    for (char quote : {'\'', '"'}) {
        std::string quoted(1, quote);
        for (char c : content) {
            quoted += c;
            if (c == quote) quoted += c;
        }
        quoted += quote;
        std::string back;
        FUZZ_CHECK(Unquote(quoted, &back) && back == content);
    }
    std::string block;
    ieee_block::AppendBytes(content, &block);
    // The length counts from the '#' and takes in the block's header, so a lone block is as long
    // as its text.
    size_t length = 0;
    FUZZ_CHECK(BlockLength(block, 0, &length) && length == block.size());
    std::string bytes;
    FUZZ_CHECK(BlockBytes(block, &bytes) && bytes == content);
    // The payload may itself end in blanks, and trimming must leave those.
    FUZZ_CHECK(TrimParameter(" " + block + " \t") == block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string message(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> units;
    if (SplitUnits(message, &units)) {
        std::string joined;
        // The ';' goes before each unit but the first, so an empty unit still shows in the joined
        // text.
        for (size_t i = 0; i < units.size(); ++i) joined += (i ? ";" : "") + units[i];
        FUZZ_CHECK(joined == message);
        for (const auto& u : units) CheckUnit(u);
    }
    // Tries each '#', also one within a quoted text or another block.
    for (size_t pos = message.find('#'); pos != std::string::npos;
         pos = message.find('#', pos + 1)) {
        size_t length = 0;
        if (BlockLength(message, pos, &length)) FUZZ_CHECK(pos + length <= message.size());
    }
    CheckQuoting(message);
    return 0;
}
