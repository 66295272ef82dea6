/*
 * Executes program messages against one shared instrument state and collects their replies.
 * Execute brings the measurement up to the given time, splits the message into units and hands
 * each to ExecuteUnit, which looks up a handler in the command table and runs it on the model with
 * a ScpiCall. The checking helpers report trouble through Fail, which marks the call failed, so
 * that a query then answers with an empty text. The header path and the reply byte count carry
 * over between the units of a message and start afresh with the next one.
 */
#include "instrument_model.h"

#include "channel_list.h"
#include "command_sets.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

struct ErrorText {
    int code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {-101, "Invalid character"},       {-102, "Syntax error"},       {-104, "Data type error"},
    {-108, "Parameter not allowed"},   {-109, "Missing parameter"},  {-113, "Undefined header"},
    {-131, "Invalid suffix"},          {-138, "Suffix not allowed"}, {-150, "String data error"},
    {-160, "Block data error"},        {-211, "Trigger ignored"},    {-213, "Init ignored"},
    {-221, "Settings conflict"},       {-222, "Data out of range"},  {-223, "Too much data"},
    {-224, "Illegal parameter value"}, {-225, "Out of memory"},      {-240, "Hardware error"},
    {-330, "Self-test failed"},        {-350, "Queue overflow"},     {-363, "Input buffer overrun"},
    {-410, "Query INTERRUPTED"},
};

// Picks the event status bit by the hundreds of the code: -222 lies between -200 and -300 and
// gives 16. Codes outside -100 to -499 set no bit.
uint8_t EsrBitFor(int code) {
    if (code <= -100 && code > -200) return 32;  // command error
    if (code <= -200 && code > -300) return 16;  // execution error
    if (code <= -300 && code > -400) return 8;   // device error
    if (code <= -400 && code > -500) return 4;   // query error
    return 0;
}

}  // namespace

const char* ScpiErrorText(int code) {
    for (const auto& e : kErrorTexts)
        if (e.code == code) return e.text;
    return "Error";
}

InstrumentModel::InstrumentModel(const SimOptions& opts)
    : options(opts), now(Clock::now()), measurement(opts.fifoCapacity) {
    AddSystemCommands(table_);
    AddMeasurementCommands(table_);
    AddChannelCommands(table_);
    AddAlgorithmCommands(table_);
    Reset();
}

// Leaves the error queue, the status registers and their enable masks alone. The measurement is
// reset first, because LIST1 starts from its scan list.
void InstrumentModel::Reset() {
    measurement.Reset();
    globals_.clear();
    perChannel_.clear();
    scanLists.clear();
    scanLists["LIST1"] = measurement.scanList;
    dataFormat = "ASC";
    algorithms.Clear();  // downloaded algorithms do not survive a reset
}

// The initial text counts only at the first use of a key; later calls return what is stored. The
// reference stays good until Reset empties the map, since a std::map does not move its entries.
std::string& InstrumentModel::Global(const std::string& key, const std::string& initial) {
    auto it = globals_.find(key);
    if (it == globals_.end()) it = globals_.emplace(key, initial).first;
    return it->second;
}

std::array<std::string, InstrumentModel::kChannels>& InstrumentModel::PerChannel(
    const std::string& key, const std::string& initial) {
    auto it = perChannel_.find(key);
    if (it == perChannel_.end()) {
        std::array<std::string, kChannels> values;
        values.fill(initial);
        it = perChannel_.emplace(key, values).first;
    }
    return it->second;
}

uint8_t InstrumentModel::StatusByte() const {
    uint8_t stb = 0;
    if (!errors.Empty()) stb |= 4;
    if (quesEvent & quesEnable) stb |= 8;
    if (eventStatus & eventEnable) stb |= 32;
    if (operEvent & operEnable) stb |= 128;
    // Has to come last, as it sums up the bits set above: with just an error queued (4) and
    // serviceEnable 4, the result is 68.
    if (stb & serviceEnable) stb |= 64;
    return stb;
}

// Only records the failure; the caller still has to return by itself. The message follows the
// standard text, as in "Too much data; a list takes at most 4096 entries".
void InstrumentModel::Fail(ScpiCall& call, int code, const std::string& message) {
    std::string text = ScpiErrorText(code);
    if (!message.empty()) text += "; " + message;
    errors.Push(code, text);
    eventStatus |= EsrBitFor(code);
    call.failed = true;
}

void InstrumentModel::RejectMessage(int code) {
    errors.Push(code, ScpiErrorText(code));
    eventStatus |= EsrBitFor(code);
}

// Accepts 100 to 163. A refused text that at least begins like a channel list, with "(@", gives
// -222 and any other -224; an empty parameter is among the others.
bool InstrumentModel::Channels(ScpiCall& call, const std::string& parameter,
                               std::vector<int>* channels) {
    return List(call, parameter, kFirstChannel, kFirstChannel + kChannels - 1,
                parameter.compare(0, 2, "(@") == 0 ? -222 : -224, "channel list expected",
                channels);
}

bool InstrumentModel::List(ScpiCall& call, const std::string& parameter, int min, int max,
                           int badCode, const std::string& what, std::vector<int>* numbers) {
    switch (ParseChannelList(parameter, min, max, kMaxListEntries, numbers)) {
        case ListParse::kOk:
            return true;
        case ListParse::kTooLong:
            Fail(call, -223,
                 "a list takes at most " + std::to_string(kMaxListEntries) + " entries");
            return false;
        case ListParse::kBad:
            break;
    }
    Fail(call, badCode, what);
    return false;
}

bool InstrumentModel::ReplyFits(ScpiCall& call, size_t more) {
    // Adds up the finished replies of earlier units with their separators, what this unit has
    // built and what it wants to add. A total of exactly 16777216 bytes still fits.
    if (replyBytes_ + call.reply.size() + more <= kMaxReply) return true;
    Fail(call, -223, "the reply would pass " + std::to_string(kMaxReply >> 20) + " MiB");
    return false;
}

bool InstrumentModel::ParamCount(ScpiCall& call, size_t min, size_t max) {
    size_t n = call.Params().size();
    if (n < min)
        Fail(call, -109);
    else if (n > max)
        Fail(call, -108);
    return n >= min && n <= max;
}

MessageResult InstrumentModel::Execute(const std::string& message, Clock::time_point at,
                                       ClientFaults* caller) {
    now = at;
    caller_ = caller ? caller : &unattached_;
    measurement.Advance(now);
    MessageResult result;
    std::vector<std::string> units, replies, path;
    // A message that cannot be split runs no unit at all. The '?' is looked for in the raw text,
    // so a client that asked something still gets an empty answer.
    if (!scpi_lexer::SplitUnits(message, &units)) {
        RejectMessage(-150);
        result.hasResponse = message.find('?') != std::string::npos;
        return result;
    }
    replyBytes_ = 0;
    for (const auto& unit : units) ExecuteUnit(unit, &path, &result, &replies);
    // A lone reply (a long one is) goes on as it is, with its room for the newline.
    if (replies.size() == 1) result.response = std::move(replies[0]);
    // Replies "1", "" and "3" become "1;;3", so a failed query keeps its place in the line.
    for (size_t i = 0; replies.size() > 1 && i < replies.size(); ++i) {
        if (i > 0) result.response += ';';
        result.response += replies[i];
    }
    result.hasResponse = !replies.empty();
    result.drop = dropRequested;
    // Handed over once, so that the next message, perhaps from another client, does not close its
    // connection as well.
    dropRequested = false;
    return result;
}

void InstrumentModel::ExecuteUnit(const std::string& text, std::vector<std::string>* path,
                                  MessageResult* result, std::vector<std::string>* replies) {
    ProgramUnit unit;
    ScpiCall call;
    call.unit = &unit;
    // "A;;B" or a trailing ';' (looked at without a copy: a unit may be megabytes)
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return;
    if (!scpi_lexer::ParseUnit(text, &unit)) {
        Fail(call, -102);
        if (text.find('?') != std::string::npos) replies->push_back("");
        return;
    }
    // The compound-header rule (a header after ';' continues the previous
    // one's path) comes first; a full header from the root is taken too.
    auto handlerOf = [&unit](const CommandTable::Entry* e) -> const CommandHandler* {
        const CommandHandler* h = e ? (unit.query ? &e->query : &e->set) : nullptr;
        return h && *h ? h : nullptr;
    };
    const CommandHandler* handler = nullptr;
    // After "INP:FILT:LPAS 1" the path is INP, FILT, so a following "STAT 1" is tried as
    // INP:FILT:STAT and then as STAT alone. Absolute and common headers skip the first try.
    if (!unit.common && !unit.absolute && !path->empty()) {
        std::vector<std::string> relative = *path;
        relative.insert(relative.end(), unit.keywords.begin(), unit.keywords.end());
        handler = handlerOf(table_.Find(relative, false, &call.captures));
    }
    if (!handler) handler = handlerOf(table_.Find(unit.keywords, unit.common, &call.captures));
    // A common command leaves the path alone, so the unit after it still continues from the one
    // before. Dropping the last keyword needs at least one to be there.
    if (!unit.common) path->assign(unit.keywords.begin(), unit.keywords.end() - 1);
    if (!handler) {
        Fail(call, -113);
    } else {
        (*handler)(*this, call);
        // The busy times of the units add up, as the message has a single response to hold back.
        result->busyMs += call.busyMs;
    }
    if (!unit.query) return;
    // A handler that builds a short reply does not ask first; this catches it.
    if (!call.failed && !ReplyFits(call, 0)) call.reply.clear();
    // What a failed query had built is thrown away, yet an empty reply still goes in to keep the
    // order.
    replies->push_back(call.failed ? std::string() : std::move(call.reply));
    // The extra byte is for the ';' or newline that follows the reply.
    replyBytes_ += replies->back().size() + 1;
}
