// Per-channel configuration: inputs, outputs, strain, sense and source
// functions, references, limits and tare, plus the few global settings that
// go with them. Each setting reads back in the form the instrument keeps.
#include <cstdlib>

#include "command_sets.h"
#include "instrument_model.h"
#include "value_rule.h"

namespace {

using M = InstrumentModel;

// The kept values of the channels, comma-separated, into the reply; each
// value is read back as empty when the setting holds none.
void Join(M& m, ScpiCall& c, const std::string& key, const std::string& initial,
          const std::string& empty, const std::vector<int>& channels) {
    // The key and initial value must be those the setting is stored with, since both go to
    // PerChannel on reading and on writing.
    auto& values = m.PerChannel(key, initial);
    for (size_t i = 0; i < channels.size(); ++i) {
        // Channel numbers start at kFirstChannel, which has slot 0.
        const std::string& v = values[static_cast<size_t>(channels[i] - M::kFirstChannel)];
        const std::string& shown = v.empty() ? empty : v;
        // The extra 1 is for the comma; it is counted for the first value too, which has none.
        // When a value does not fit, the loop stops there.
        if (!m.ReplyFits(c, shown.size() + 1)) return;
        if (i) c.reply += ",";
        c.reply += shown;
    }
}

// Does no range check of its own: channels has to come from m.Channels. A channel named twice is
// just written twice with the same value.
void Store(M& m, const std::string& key, const std::string& initial,
           const std::vector<int>& channels, const std::string& value) {
    auto& values = m.PerChannel(key, initial);
    for (int ch : channels) values[static_cast<size_t>(ch - M::kFirstChannel)] = value;
}

// "HEADER value,(@list)" and "HEADER? (@list)".
void AddChannelSetting(CommandTable& t, const std::string& pattern, ValueRule rule,
                       const std::string& initial) {
    // The handlers run long after this call has returned, so they hold copies of pattern, rule and
    // initial. The pattern is also the key, which ties the command and its query to the same
    // values.
    t.Add(
        pattern,
        [pattern, rule, initial](M& m, ScpiCall& c) {
            std::vector<int> channels;
            std::string kept;
            if (!m.ParamCount(c, 2, 2)) return;
            // The value is checked before the list, so with both wrong the value's error is the
            // one reported. Nothing is stored unless both pass.
            int code = rule.Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            if (m.Channels(c, c.Params()[1], &channels)) Store(m, pattern, initial, channels, kept);
        },
        [pattern, initial](M& m, ScpiCall& c) {
            std::vector<int> channels;
            // Passes "" for a value that is empty, so an empty setting reads back as nothing.
            if (m.ParamCount(c, 1, 1) && m.Channels(c, c.Params()[0], &channels))
                Join(m, c, pattern, initial, "", channels);
        });
}

// "HEADER value" and "HEADER?".
void AddGlobalSetting(CommandTable& t, const std::string& pattern, ValueRule rule,
                      const std::string& initial) {
    // As with the channel settings the pattern is the key, but one value serves the whole
    // instrument and no channel list is taken.
    t.Add(
        pattern,
        [pattern, rule, initial](M& m, ScpiCall& c) {
            std::string kept;
            if (!m.ParamCount(c, 1, 1)) return;
            int code = rule.Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            // Reached only with an accepted value, so a refused one leaves the old setting in
            // place.
            m.Global(pattern, initial) = kept;
        },
        [pattern, initial](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = m.Global(pattern, initial);
        });
}

// A sense or source function: "HEADER[:captured] [params,](@list)". The
// kept text is the function name and its parameters, e.g. "TEMP RTD,85".
void AddFunction(CommandTable& t, const std::string& pattern, const std::string& key,
                 const std::string& name, size_t minParams, size_t maxParams,
                 std::vector<ValueRule> rules = {}) {
    // minParams and maxParams leave out the channel list, hence the + 1: a function with 2 and 3
    // takes 3 or 4 parameters in all.
    t.Add(
        pattern,
        [key, name, minParams, maxParams, rules](M& m, ScpiCall& c) {
            std::vector<int> channels;
            if (!m.ParamCount(c, minParams + 1, maxParams + 1)) return;
            // The channel list comes last, so the function's own parameters are those before it.
            if (!m.Channels(c, c.Params().back(), &channels)) return;
            // An empty name means the header itself names the function: the pattern then ends in
            // '*', and the text it matched is the last capture.
            std::string text = name.empty() ? c.captures.back() : name;
            for (size_t i = 0; i + 1 < c.Params().size(); ++i) {
                std::string kept;
                // Rules go with parameters by position, and those past the end of the list take
                // Any. With one rule and two parameters, only the first is held to it.
                int code = i < rules.size() ? rules[i].Apply(c.Params()[i], &kept)
                                            : ValueRule::Any().Apply(c.Params()[i], &kept);
                if (code) return m.Fail(c, code);
                text += (i == 0 ? " " : ",") + kept;
            }
            // Stored only after the last parameter has passed, so one bad parameter leaves the
            // channels' functions as they were. Functions that share a key replace one another,
            // which gives a channel one function at a time.
            Store(m, key, "", channels, text);
        },
        nullptr);
}

// A function's key starts out as "", the same as in AddFunction, and initial is only what the
// query shows for it. A channel nobody has configured thus answers with the default although none
// is stored.
void AddFunctionQuery(CommandTable& t, const std::string& pattern, const std::string& key,
                      const std::string& initial) {
    t.Add(pattern, nullptr, [key, initial](M& m, ScpiCall& c) {
        std::vector<int> channels;
        if (m.ParamCount(c, 1, 1) && m.Channels(c, c.Params()[0], &channels))
            Join(m, c, key, "", initial, channels);
    });
}

// The trigger line a header's suffix names ("3", "03"), or -1 unless 0..7.
// The line, not the suffix as written, keys the setting.
int TriggerLine(const std::string& digits) {
    size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (digits.size() - first != 1 || digits[first] > '7') return -1;
    return digits[first] - '0';
}

const ValueRule kNormInv = ValueRule::Words({"NORMal", "INVerted"});
const ValueRule kBool = ValueRule::Boolean();
const ValueRule kAnyNumber = ValueRule::Number(-1e9, 1e9);
const ValueRule kAnyVoltage = ValueRule::Number(-1e9, 1e9, Unit::kVolt);

}  // namespace

// Initial values do not pass through the rules, so each must be written as the rule would keep it:
// "FLO" and not "FLOat". The pattern is the key, so changing one changes where the setting is kept
// as well as the header.
void AddChannelCommands(CommandTable& t) {
    AddChannelSetting(t, "INPut:GAIN", ValueRule::Number(1, 512), "1");
    AddChannelSetting(t, "INPut:FILTer[:LPASs]:FREQuency", ValueRule::Number(2, 2000, Unit::kHertz),
                      "2");
    AddChannelSetting(t, "INPut:FILTer[:LPASs][:STATe]", kBool, "0");
    AddChannelSetting(t, "INPut:LOW", ValueRule::Words({"FLOat", "WVOLtage"}), "FLO");
    AddChannelSetting(t, "INPut:POLarity", kNormInv, "NORM");
    AddChannelSetting(t, "INPut:DEBounce:TIME", ValueRule::Number(0, 10, Unit::kSecond), "0");
    AddChannelSetting(t, "INPut:THReshold:LEVel", kAnyVoltage, "0");
    AddChannelSetting(t, "OUTPut:VOLTage:AMPLitude", ValueRule::Number(-16, 16, Unit::kVolt), "0");
    // The initial current is the range's lower end, written as the text a query answers with.
    AddChannelSetting(t, "OUTPut:CURRent:AMPLitude",
                      ValueRule::Number(3e-5, 4.88e-4, Unit::kAmpere), "3e-05");
    AddChannelSetting(t, "OUTPut:CURRent[:STATe]", kBool, "0");
    AddChannelSetting(t, "OUTPut:POLarity", kNormInv, "NORM");
    AddChannelSetting(t, "OUTPut:TYPE", ValueRule::Words({"PASSive", "ACTive"}), "PASS");
    AddChannelSetting(t, "[SENSe:]STRain:GFACtor", ValueRule::Number(1, 5), "2");
    AddChannelSetting(t, "[SENSe:]STRain:EXCitation", ValueRule::Number(0.01, 99, Unit::kVolt),
                      "3.9");
    AddChannelSetting(t, "[SENSe:]STRain:POISson", ValueRule::Number(0.1, 0.5), "0.3");
    AddChannelSetting(t, "[SENSe:]STRain:UNSTrained", ValueRule::Number(-16, 16, Unit::kVolt), "0");
    AddChannelSetting(t, "[SENSe:]FREQuency:APERture", ValueRule::Number(1e-3, 1, Unit::kSecond),
                      "0.001");
    AddChannelSetting(t, "[SENSe:]TOTalize:RESet:MODE", ValueRule::Words({"INIT", "TRIGger"}),
                      "INIT");
    // Limits and their on/off states are separate settings, so switching a limit off keeps its
    // value.
    AddChannelSetting(t, "CALCulate:LIMit:LOWer:DATA", kAnyNumber, "0");
    AddChannelSetting(t, "CALCulate:LIMit:UPPer:DATA", kAnyNumber, "0");
    AddChannelSetting(t, "CALCulate:LIMit[:STATe]", kBool, "0");
    AddChannelSetting(t, "CALCulate:LIMit:LOWer:STATe", kBool, "0");
    AddChannelSetting(t, "CALCulate:LIMit:UPPer:STATe", kBool, "0");
    AddChannelSetting(t, "SOURce:FM[:STATe]", kBool, "0");
    AddChannelSetting(t, "SOURce:PULM[:STATe]", kBool, "0");
    AddChannelSetting(t, "SOURce:PULSe:PERiod", ValueRule::Number(25e-6, 7.8125e-3, Unit::kSecond),
                      "0.001");
    // The initial width is half the initial period, 0.0005 of 0.001 s. Each is checked against its
    // own range only.
    AddChannelSetting(t, "SOURce:PULSe:WIDth", ValueRule::Number(7.87e-6, 7.8125e-3, Unit::kSecond),
                      "0.0005");

    // "OUTP:TTLT3 ON": the line number is part of the header.
    t.Add(
        "OUTPut:TTLTrg#[:STATe]",
        [](M& m, ScpiCall& c) {
            // The line is part of the header, so a bad one is refused with -113 before the
            // parameters are looked at.
            int line = TriggerLine(c.captures[0]);
            std::string kept;
            if (line < 0) return m.Fail(c, -113, "trigger lines are 0 to 7");
            if (!m.ParamCount(c, 1, 1)) return;
            int code = ValueRule::Boolean().Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            // The key is built from the line number, so suffixes "3" and "03" share one setting.
            // The query below must build the same key with the same initial value.
            m.Global("OUTP:TTLT" + std::to_string(line), "0") = kept;
        },
        [](M& m, ScpiCall& c) {
            int line = TriggerLine(c.captures[0]);
            if (line < 0) return m.Fail(c, -113, "trigger lines are 0 to 7");
            if (m.ParamCount(c, 0, 0)) c.reply = m.Global("OUTP:TTLT" + std::to_string(line), "0");
        });
    AddGlobalSetting(t, "OUTPut:TTLTrg:SOURce",
                     ValueRule::Words({"TRIGger", "FTRigger", "SCP", "ALGorithm"}), "TRIG");
    AddGlobalSetting(t, "[SENSe:]FILTer[:LPASs][:STATe]", kBool, "0");
    AddGlobalSetting(t, "CALCulate:AVERage:COUNt", ValueRule::Integer(1, 256), "1");
    AddGlobalSetting(t, "CALCulate:AVERage[:STATe]", kBool, "0");
    AddGlobalSetting(t, "[SENSe:]REFerence:TEMPerature",
                     ValueRule::Number(-126, 126, Unit::kCelsius), "0");

    // Holds for the first parameter of the resistance function; its optional second one takes the
    // Any rule.
    const ValueRule minMax = ValueRule::Words({"MINimum", "MAXimum"});
    // All sense functions are stored under this one key, so the last one given to a channel is
    // what [SENSe:]FUNCtion? answers.
    const std::string sense = "SENS:FUNC";
    AddFunction(t, "[SENSe:]FUNCtion:VOLTage[:DC]", sense, "VOLT", 0, 1);
    AddFunction(t, "[SENSe:]FUNCtion:RESistance", sense, "RES", 1, 2, {minMax});
    // The name is left empty because the '*' in the header supplies it.
    AddFunction(t, "[SENSe:]FUNCtion:STRain:*", sense, "", 0, 1);
    AddFunction(t, "[SENSe:]FUNCtion:TEMPerature", sense, "TEMP", 2, 3,
                {ValueRule::Words({"RTD", "THERmistor", "TC"})});
    // With 0 and 0 the channel list is the only parameter.
    AddFunction(t, "[SENSe:]FUNCtion:FREQuency", sense, "FREQ", 0, 0);
    AddFunction(t, "[SENSe:]FUNCtion:TOTalize", sense, "TOT", 0, 0);
    AddFunction(t, "[SENSe:]FUNCtion:CONDition", sense, "COND", 0, 0);
    AddFunctionQuery(t, "[SENSe:]FUNCtion", sense, "VOLT");
    // Source functions have a key of their own, so a channel's source function and its sense
    // function do not disturb each other.
    AddFunction(t, "SOURce:FUNCtion[:SHAPe]:*", "SOUR:FUNC", "", 0, 0);
    AddFunctionQuery(t, "SOURce:FUNCtion[:SHAPe]", "SOUR:FUNC", "COND");
    // Exactly three parameters and then the list; only the first has a rule of its own.
    AddFunction(t, "[SENSe:]REFerence", "SENS:REF", "REF", 3, 3,
                {ValueRule::Words({"THERmistor", "RTD"})});
    // With no default to show, channels without a reference read back empty: two of them give just
    // ",".
    AddFunctionQuery(t, "[SENSe:]REFerence", "SENS:REF", "");

    // "SENS:REF:CHAN (@ref),(@list)": each channel of list takes ref as its reference.
    t.Add(
        "[SENSe:]REFerence:CHANnels",
        [](M& m, ScpiCall& c) {
            std::vector<int> reference, channels;
            if (!m.ParamCount(c, 2, 2) || !m.Channels(c, c.Params()[0], &reference) ||
                !m.Channels(c, c.Params()[1], &channels))
                return;
            // The reference is written as a channel list too, so it could name several; exactly
            // one is accepted. What is stored is its channel number, not its slot, and "0" stands
            // for none set.
            if (reference.size() != 1) return m.Fail(c, -224, "one reference channel expected");
            Store(m, "SENS:REF:CHAN", "0", channels, std::to_string(reference[0]));
        },
        [](M& m, ScpiCall& c) {
            std::vector<int> channels;
            if (m.ParamCount(c, 1, 1) && m.Channels(c, c.Params()[0], &channels))
                Join(m, c, "SENS:REF:CHAN", "0", "", channels);
        });

    // The answer is fixed: the limit settings above do not change it.
    t.Add("CALCulate:CLIMits:FLIMits[:CUMulative]", nullptr, [](M& m, ScpiCall& c) {
        if (m.ParamCount(c, 0, 0)) c.reply = "0,0,0,0";
    });
    // The command and its query do not share state: the query takes no list and answers with the
    // configured result, whichever channels were tared.
    t.Add(
        "CALibration:TARE",
        [](M& m, ScpiCall& c) {
            std::vector<int> channels;
            // Both checks come before busyMs is set, so a refused tare takes no time and marks no
            // channel.
            if (!m.ParamCount(c, 1, 1) || !m.Channels(c, c.Params()[0], &channels)) return;
            // The instrument is busy for the tare's time: what follows waits.
            c.busyMs = m.options.tareMs;
            Store(m, "CAL:TARE", "0", channels, "1");
        },
        [](M& m, ScpiCall& c) {
            // 0: the tare succeeded
            if (m.ParamCount(c, 0, 0)) c.reply = std::to_string(m.options.tareResult);
        });
    t.Add(
        "CALibration:TARE:RESet",
        [](M& m, ScpiCall& c) {
            // Puts all channels back to "0", the initial value the tare command uses for this key.
            if (m.ParamCount(c, 0, 0)) m.PerChannel("CAL:TARE", "0").fill("0");
        },
        nullptr);
    t.Add(
        "CALibration:STORe",
        [](M& m, ScpiCall& c) {
            std::string kept;
            if (!m.ParamCount(c, 1, 1)) return;
            // Only the word is checked. Apply needs somewhere to put the kept text, but nothing is
            // stored from it.
            int code = ValueRule::Words({"ADC", "TARE"}).Apply(c.Params()[0], &kept);
            if (code) m.Fail(c, code);
        },
        nullptr);
}
