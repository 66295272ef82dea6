// Every header the instrument knows, with what it does when set and when
// asked. Look-ups of a header text are remembered, since programs repeat the
// same few headers.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "header_pattern.h"
#include "scpi_lexer.h"

class InstrumentModel;

// One message unit being executed.
struct ScpiCall {
    ProgramUnit* unit = nullptr;
    std::vector<std::string> captures;  // numeric suffixes and wildcard keywords
    std::string reply;                  // the response of a query
    int busyMs = 0;                     // time the instrument takes before it answers
    bool failed = false;

    const std::vector<std::string>& Params() const { return unit->parameters; }
    // Parameter index moved out, for a handler that keeps a long one (it is
    // empty afterwards).
    std::string TakeParam(size_t index) { return std::move(unit->parameters[index]); }
};

using CommandHandler = std::function<void(InstrumentModel&, ScpiCall&)>;

class CommandTable {
public:
    // pattern: "TRIGger:SOURce" or "*IDN"; a null handler means the form
    // (command or query) does not exist.
    void Add(const std::string& pattern, CommandHandler set, CommandHandler query);

    struct Entry {
        HeaderPattern pattern;
        bool common;
        CommandHandler set;
        CommandHandler query;
    };
    // The entry for keywords (common: a "*" header), or null.
    const Entry* Find(const std::vector<std::string>& keywords, bool common,
                      std::vector<std::string>* captures);
    // The text the remembered look-ups hold.
    size_t RememberedBytes() const;

private:
    struct Remembered {
        const Entry* entry;
        std::vector<std::string> captures;
    };
    std::vector<Entry> entries_;
    std::unordered_map<std::string, Remembered> remembered_;
};
