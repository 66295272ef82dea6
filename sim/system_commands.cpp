// Common commands, the status registers, the system subsystem and the
// simulator's own fault-injection commands (SIMulate:...).
#include <cstdlib>

#include "command_sets.h"
#include "instrument_model.h"
#include "value_rule.h"

namespace {

using M = InstrumentModel;

// Wraps a function that makes a text into a handler for a query without parameters. The handler
// keeps its own copy of make, so a temporary lambda may be passed. With a wrong parameter count
// make is not called and no reply is set.
CommandHandler Reply(std::function<std::string(M&)> make) {
    return [make](M& m, ScpiCall& c) {
        if (m.ParamCount(c, 0, 0)) c.reply = make(m);
    };
}

// The counterpart for commands: act gets the model but not the call, so it can neither reply nor
// fail. Commands that need either are written out as full handlers below.
CommandHandler Action(std::function<void(M&)> act) {
    return [act](M& m, ScpiCall& c) {
        if (m.ParamCount(c, 0, 0)) act(m);
    };
}

// "*ESE 32" and the like: one integer 0..max into a register.
template <typename T>
CommandHandler SetRegister(T M::*field, long max) {
    // The register changes only after the value has passed, so a refused command leaves the old
    // one. With max 255, "3.2E1" stores 32, "MAX" stores 255, "256" fails with -222 and "32.5"
    // with -224. max has to fit into T, as the cast does not check.
    return [field, max](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 1, 1)) return;
        std::string kept;
        int code = ValueRule::Integer(0, max).Apply(c.Params()[0], &kept);
        if (code) return m.Fail(c, code);
        m.*field = static_cast<T>(std::atol(kept.c_str()));
    };
}

template <typename T>
CommandHandler GetRegister(T M::*field, bool clear) {
    return [field, clear](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 0, 0)) return;
        // The reply is made before the register is cleared, so the reader gets the bits that the
        // reading removes.
        c.reply = std::to_string(m.*field);
        if (clear) m.*field = 0;
    };
}

// Conditions are worked out from the measurement at each call and not stored: bit 4 while it is
// measuring, and below bit 10 once the FIFO has overflowed.
uint16_t OperCondition(M& m) { return m.measurement.Measuring() ? 16 : 0; }
uint16_t QuesCondition(M& m) { return m.measurement.FifoOverflowed() ? 1024 : 0; }

// A query that takes the instrument a while, e.g. the self test.
CommandHandler Lengthy(int SimOptions::*time, int SimOptions::*result) {
    // Ends a running measurement, then notes the duration in c.busyMs instead of sleeping here,
    // which would hold up the other clients. Time and result are read from the options at the
    // call: by default "*TST?" gives 3000 ms and "0".
    return [time, result](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 0, 0)) return;
        m.measurement.Abort();
        c.busyMs = m.options.*time;
        c.reply = std::to_string(m.options.*result);
    };
}

// The faults a fault command changes: the caller's own, or with a second
// parameter ALL those of every client; null (the call failed) without
// --faults, where the commands do not exist.
ReplyFaults* ArmedFaults(M& m, ScpiCall& c) {
    // Checked before the parameters, so without --faults even a malformed call gets -113,
    // undefined header. The first parameter is left to the caller to check; "SIM:DEL 200,ALL" gets
    // the faults of all clients, and a second word other than ALL fails with -224.
    if (!m.options.faults) {
        m.Fail(c, -113);
        return nullptr;
    }
    if (!m.ParamCount(c, 1, 2)) return nullptr;
    if (c.Params().size() == 1) return &m.Caller().Own();
    std::string kept;
    int code = ValueRule::Words({"ALL"}).Apply(c.Params()[1], &kept);
    if (code) {
        m.Fail(c, code);
        return nullptr;
    }
    return &m.Caller().ForAll();
}

}  // namespace

// Each entry has a header pattern, the handler of its command form and that of its query form;
// nullptr marks a form that is not offered. Capitals give a word's short form and brackets a word
// that may be left out, so "SYST:ERR?" and "SYST:ERR:NEXT?" share one entry.
void AddSystemCommands(CommandTable& t) {
    t.Add("*IDN", nullptr, Reply([](M& m) { return m.options.identity; }));
    t.Add("*RST", Action([](M& m) { m.Reset(); }), nullptr);
    // Empties the error queue and the event registers; the enable registers keep their values.
    t.Add("*CLS", Action([](M& m) {
              m.errors.Clear();
              m.eventStatus = 0;
              m.operEvent = m.quesEvent = 0;
          }),
          nullptr);
    // Sets bit 0 of the event status at once, and the query answers "1" without waiting.
    t.Add("*OPC", Action([](M& m) { m.eventStatus |= 1; }), Reply([](M&) { return "1"; }));
    t.Add("*WAI", Action([](M&) {}), nullptr);
    t.Add("*STB", nullptr, Reply([](M& m) { return std::to_string(m.StatusByte()); }));
    t.Add("*ESR", nullptr, GetRegister(&M::eventStatus, true));
    t.Add("*ESE", SetRegister(&M::eventEnable, 255), GetRegister(&M::eventEnable, false));
    t.Add("*SRE", SetRegister(&M::serviceEnable, 255), GetRegister(&M::serviceEnable, false));
    t.Add("*TST", nullptr, Lengthy(&SimOptions::testMs, &SimOptions::testResult));
    t.Add("*CAL", nullptr, Lengthy(&SimOptions::calMs, &SimOptions::calResult));
    t.Add("*TRG", Action([](M& m) { m.measurement.Trigger(m.now); }), nullptr);

    t.Add("SYSTem:ERRor[:NEXT]", nullptr, Reply([](M& m) { return m.errors.Pop(); }));
    t.Add("SYSTem:ERRor:COUNt", nullptr,
          Reply([](M& m) { return std::to_string(m.errors.Count()); }));
    t.Add("SYSTem:VERSion", nullptr, Reply([](M&) { return "1999.0"; }));
    t.Add("SYSTem:CTYPe", nullptr, [](M& m, ScpiCall& c) {
        std::vector<int> channels;
        // The count is tested first, as Params()[0] needs one parameter to exist.
        if (!m.ParamCount(c, 1, 1) || !m.Channels(c, c.Params()[0], &channels)) return;
        if (channels.size() != 1) return m.Fail(c, -224, "one channel expected");
        // Eight channels share a position: the channel 19 above kFirstChannel gives 19 / 8 = 2,
        // the third text. The index stays in range only if Channels refuses numbers outside the
        // eight positions.
        c.reply = m.options.scpTypes[static_cast<size_t>(channels[0] - M::kFirstChannel) / 8];
    });

    t.Add("STATus:OPERation:CONDition", nullptr,
          Reply([](M& m) { return std::to_string(OperCondition(m)); }));
    t.Add("STATus:OPERation[:EVENt]", nullptr, [](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 0, 0)) return;
        // The present condition is added to the latched bits, so while a measurement runs the
        // answer contains 16 even right after an earlier read cleared operEvent.
        c.reply = std::to_string(m.operEvent | OperCondition(m));
        m.operEvent = 0;
    });
    t.Add("STATus:OPERation:ENABle", SetRegister(&M::operEnable, 32767),
          GetRegister(&M::operEnable, false));
    t.Add("STATus:QUEStionable:CONDition", nullptr,
          Reply([](M& m) { return std::to_string(QuesCondition(m)); }));
    t.Add("STATus:QUEStionable[:EVENt]", nullptr, [](M& m, ScpiCall& c) {
        if (!m.ParamCount(c, 0, 0)) return;
        c.reply = std::to_string(m.quesEvent | QuesCondition(m));
        m.quesEvent = 0;
    });
    t.Add("STATus:QUEStionable:ENABle", SetRegister(&M::quesEnable, 32767),
          GetRegister(&M::quesEnable, false));
    // Only the two enable registers go to zero; latched events stay.
    t.Add("STATus:PRESet", Action([](M& m) { m.operEnable = m.quesEnable = 0; }), nullptr);

    // Fault injection for tests: the caller's own replies, or with ",ALL"
    // every client's. DROP closes the caller's connection.
    t.Add(
        "SIMulate:DELay",
        [](M& m, ScpiCall& c) {
            ReplyFaults* faults = ArmedFaults(m, c);
            if (!faults) return;
            std::string kept;
            int code = ValueRule::Integer(0, 3600000).Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            faults->delayMs = std::atoi(kept.c_str());
        },
        [](M& m, ScpiCall& c) {
            // The query form takes no parameters and so cannot use ArmedFaults; it has to test for
            // --faults itself.
            if (!m.options.faults) return m.Fail(c, -113);
            if (!m.ParamCount(c, 0, 0)) return;
            // What the caller meets in total: with --delay 100 and 250 from the fault board the
            // answer is "350".
            c.reply = std::to_string(m.options.replyDelayMs + m.faultBoard.DelayMs(m.Caller()));
        });
    t.Add(
        "SIMulate:SILent",
        [](M& m, ScpiCall& c) {
            ReplyFaults* faults = ArmedFaults(m, c);
            if (!faults) return;
            std::string kept;
            int code = ValueRule::Boolean().Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            // Boolean turns ON and 1 into "1", OFF and 0 into "0", so one comparison is enough.
            faults->silent = kept == "1";
        },
        nullptr);
    t.Add("SIMulate:DROP", Action([](M& m) { m.dropRequested = true; }), nullptr);
    t.Add(
        "SIMulate:REPLy",
        [](M& m, ScpiCall& c) {
            ReplyFaults* faults = ArmedFaults(m, c);
            if (!faults) return;
            std::string kept;
            int code = ValueRule::Words({"NORMal", "DROP", "GARBage", "LONG", "ENDLess"})
                           .Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            // kept holds the short form however the word was written, so "garbage" arrives as
            // "GARB". NORM falls through to kNone and disarms the fault; a word added to the list
            // above needs its own branch here, or it would do the same.
            faults->next = kept == "DROP"   ? ReplyFault::kDrop
                           : kept == "GARB" ? ReplyFault::kGarbage
                           : kept == "LONG" ? ReplyFault::kLong
                           : kept == "ENDL" ? ReplyFault::kEndless
                                            : ReplyFault::kNone;
        },
        nullptr);
    t.Add(
        "SIMulate:FIFO:FILL",
        [](M& m, ScpiCall& c) {
            if (!m.ParamCount(c, 1, 1)) return;
            std::string kept;
            // The limit lies above the largest --fifo-size, 10000000, so a test can ask for more
            // than any FIFO holds.
            int code = ValueRule::Integer(1, 100000000).Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            m.measurement.FillFifo(static_cast<size_t>(std::atol(kept.c_str())));
        },
        nullptr);
    t.Add(
        "SIMulate:ERRor",
        [](M& m, ScpiCall& c) {
            if (!m.ParamCount(c, 1, 1)) return;
            std::string kept;
            int code = ValueRule::Integer(-32768, 32767).Apply(c.Params()[0], &kept);
            if (code) return m.Fail(c, code);
            m.errors.Push(std::atoi(kept.c_str()), "Simulated error");
        },
        nullptr);
}
