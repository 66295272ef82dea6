// The trigger and arm system, scan lists, data format, the current value
// table and the FIFO.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "channel_list.h"
#include "command_sets.h"
#include "ieee_block.h"
#include "instrument_model.h"
#include "value_rule.h"

namespace {

using M = InstrumentModel;

// One parameter through rule; the kept form in *kept.
bool OneValue(M& m, ScpiCall& c, const ValueRule& rule, std::string* kept) {
    // A wrong count fails the call inside ParamCount, so callers of OneValue just return on false
    // and leave their setting as it was.
    if (!m.ParamCount(c, 1, 1)) return false;
    int code = rule.Apply(c.Params()[0], kept);
    if (code) m.Fail(c, code);
    return code == 0;
}

// A trigger-line word must name lines 0..7.
bool ValidLine(M& m, ScpiCall& c, const std::string& kept) {
    // Words other than trigger lines pass untouched. TTLT7 has five characters and passes; TTLT8
    // fails on the digit and TTLT12 on the length.
    if (kept.compare(0, 4, "TTLT") != 0) return true;
    if (kept.size() == 5 && kept[4] >= '0' && kept[4] <= '7') return true;
    m.Fail(c, -224, "trigger lines are 0 to 7");
    return false;
}

// One comma, a sign, eight characters of mantissa and five of exponent make 15. The bound holds
// for the %.6E format in Add and must change with it.
constexpr size_t kAsciiReading = 15;  // ",-1.797693E+308" at the most

// The reply of count readings in the data format, at the most.
size_t ReadingsBytes(M& m, size_t count) {
    // Counts the comma for the first reading too, so the estimate is never too small.
    if (m.dataFormat == "ASC") return count * kAsciiReading;
    return ieee_block::Header(count * sizeof(double)).size() + count * sizeof(double);
}

// Writes readings in the data format one by one straight onto the end of a
// reply, so that a long FIFO reply is built once, in its final place. Room
// is kept for the newline the reply goes out with.
class ReadingsReply {
public:
    // The format is fixed here for the whole reply. In the binary formats the header states the
    // byte count up front, so exactly count calls of Add have to follow.
    ReadingsReply(M& m, size_t count, std::string* out) : real_(m.dataFormat != "ASC"), out_(out) {
        out->reserve(out->size() + ReadingsBytes(m, count) + 1);
        if (real_) *out += ieee_block::Header(count * sizeof(double));
    }
    // The last partial chunk reaches the reply only here, so the string is incomplete until this
    // object goes out of scope.
    ~ReadingsReply() { out_->append(chunk_, used_); }
    ReadingsReply(const ReadingsReply&) = delete;
    ReadingsReply& operator=(const ReadingsReply&) = delete;

    void Add(double value) {
        // The extra byte is for the terminating zero snprintf writes. The same test serves the
        // binary formats, where a chunk goes out after 511 readings, at 4088 bytes.
        if (used_ + kAsciiReading + 1 > sizeof chunk_) {
            out_->append(chunk_, used_);
            used_ = 0;
        }
        if (real_) {
            uint64_t bits = 0;
            // The bits are copied out and sent from the top byte down, so the reply is big-endian
            // whatever the host's byte order; 1.0 goes out as 3F F0 and six zero bytes.
            std::memcpy(&bits, &value, sizeof bits);
            for (int shift = 56; shift >= 0; shift -= 8)
                chunk_[used_++] = static_cast<char>(bits >> shift);
        } else {
            used_ += static_cast<size_t>(std::snprintf(chunk_ + used_, sizeof chunk_ - used_,
                                                       "%s%.6E", first_ ? "" : ",", value));
        }
        first_ = false;
    }

private:
    bool real_;
    bool first_ = true;
    std::string* out_;
    char chunk_[4096];
    size_t used_ = 0;
};

// Up to count readings from the FIFO; none are taken when they would not fit
// in the reply.
void ReplyFifo(M& m, ScpiCall& c, size_t count) {
    // Cut to what is held before anything is sized, since both the block header and the room
    // reserved depend on the exact number of readings.
    count = std::min(count, m.measurement.FifoCount());
    // Has to come before TakeFifo, which removes the readings it hands over; a refused query
    // leaves the FIFO as it was.
    if (!m.ReplyFits(c, ReadingsBytes(m, count))) return;
    ReadingsReply reply(m, count, &c.reply);
    m.measurement.TakeFifo(count, [&reply](double value) { reply.Add(value); });
}

const std::vector<std::string> kListNames = {"LIST1", "LIST2", "LIST3", "LIST4", "LISTL"};

bool ListName(M& m, ScpiCall& c, const std::string& parameter, std::string* name) {
    std::string upper = ToUpper(parameter);
    if (upper == "AIN") upper = "LIST1";  // the analog input scan list
    for (const auto& n : kListNames)
        if (n == upper) {
            *name = n;
            return true;
        }
    m.Fail(c, -224, "scan list LIST1 to LIST4 or LISTL expected");
    return false;
}

void DefineScanList(M& m, ScpiCall& c) {
    if (!m.ParamCount(c, 1, 2)) return;
    std::string name = "LIST1";
    // With two parameters the first names the list and the last holds the channels; with one, the
    // channels go to LIST1.
    if (c.Params().size() == 2 && !ListName(m, c, c.Params()[0], &name)) return;
    std::vector<int> channels;
    if (!m.Channels(c, c.Params().back(), &channels)) return;
    // The limit is 512 - 10 = 502 entries, so the last one lands in CVT element 511. It is checked
    // before anything is stored, which keeps the old list on failure.
    if (channels.size() > Measurement::kMaxScanList)
        return m.Fail(
            c, -223, "a scan list holds " + std::to_string(Measurement::kMaxScanList) + " entries");
    m.scanLists[name] = channels;
    // Scans read only the measurement's own copy, so the other lists are stored without affecting
    // them. A run in progress uses the new channels from its next scan.
    if (name == "LIST1") m.measurement.scanList = channels;
}

void QueryScanList(M& m, ScpiCall& c) {
    if (!m.ParamCount(c, 1, 2)) return;
    std::string name;
    if (!ListName(m, c, c.Params()[0], &name)) return;
    const std::vector<int>& channels = m.scanLists[name];
    if (c.Params().size() == 1) {
        // An empty list is answered as an empty channel list, not as an empty reply.
        c.reply = channels.empty() ? "(@)" : FormatChannelList(channels);
        return;
    }
    std::string part = ToUpper(c.Params()[1]);
    bool chan = part == "CHAN" || part == "CHANNEL" || part == "CHANNELS";
    bool mod = part == "MOD" || part == "MODE";
    if (!chan && !mod) return m.Fail(c, -224, "CHAN or MOD expected");
    for (size_t i = 0; i < channels.size(); ++i) {
        if (i) c.reply += ",";
        // MOD gives a zero for each entry, so a list of three channels answers 0,0,0.
        c.reply += chan ? std::to_string(channels[i]) : "0";
    }
}

void SetFormat(M& m, ScpiCall& c) {
    if (!m.ParamCount(c, 1, 2)) return;
    std::string kind;
    int code = ValueRule::Words({"ASCii", "PACKed", "REAL"}).Apply(c.Params()[0], &kind);
    if (code) return m.Fail(c, code);
    // The default length always suits the format, so only a length given by the caller can be
    // refused below. It is compared as text: REAL,32 fails, and so does ASC,07.
    std::string size = c.Params().size() == 2 ? Trim(c.Params()[1]) : (kind == "ASC" ? "7" : "64");
    if ((kind == "ASC" && size != "7") || (kind != "ASC" && size != "64"))
        return m.Fail(c, -224, kind == "ASC" ? "ASCii takes 7" : "only 64-bit reals");
    m.dataFormat = kind;
}

}  // namespace

// Registers the handlers of this command group, the setting form first and the query second, with
// nullptr where a command has only one of them. The handlers check their parameters before they
// change a setting, and pass m.now to the measurement so that one command sees one time.
void AddMeasurementCommands(CommandTable& t) {
    t.Add(
        "TRIGger:SOURce",
        [](M& m, ScpiCall& c) {
            std::string kept;
            ValueRule rule = ValueRule::Words(
                {"IMMediate", "HOLD", "BUS", "TIMer", "EXTernal", "SCP", "TTLTrg#"});
            // The rule for the word comes first, because ValidLine looks at the kept short form. A
            // line out of range leaves the source unchanged.
            if (OneValue(m, c, rule, &kept) && ValidLine(m, c, kept))
                m.measurement.triggerSource = kept;
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = m.measurement.triggerSource;
        });
    t.Add(
        "ARM:SOURce",
        [](M& m, ScpiCall& c) {
            std::string kept;
            ValueRule rule =
                ValueRule::Words({"IMMediate", "HOLD", "BUS", "EXTernal", "SCP", "TTLTrg#"});
            if (OneValue(m, c, rule, &kept) && ValidLine(m, c, kept))
                m.measurement.armSource = kept;
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = m.measurement.armSource;
        });
    t.Add(
        "ARM[:IMMediate]",
        [](M& m, ScpiCall& c) {
            // Arm refuses when no run is active or the run is already armed; both are reported as
            // an ignored trigger.
            if (m.ParamCount(c, 0, 0) && !m.measurement.Arm(m.now)) m.Fail(c, -211);
        },
        nullptr);
    t.Add(
        "TRIGger:TIMer[:PERiod]",
        [](M& m, ScpiCall& c) {
            std::string kept;
            // The lower limit equals the shortest period Advance uses. A scan already scheduled
            // keeps its time, and the new period applies after it.
            if (OneValue(m, c, ValueRule::Number(1e-4, 6.5536, Unit::kSecond), &kept))
                m.measurement.timerSeconds = std::atof(kept.c_str());
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = FormatNumber(m.measurement.timerSeconds);
        });
    t.Add(
        "TRIGger:TIMer:MODE",
        [](M& m, ScpiCall& c) {
            std::string kept;
            if (OneValue(m, c, ValueRule::Words({"ASYNchronous", "SYNChronous"}), &kept))
                m.Global("TRIG:TIM:MODE", "ASYN") = kept;
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = m.Global("TRIG:TIM:MODE", "ASYN");
        });
    t.Add(
        "TRIGger:COUNt",
        [](M& m, ScpiCall& c) {
            if (!m.ParamCount(c, 1, 1)) return;
            // INF is the infinite count, which the instrument keeps (and reports) as 0.
            std::string kept;
            // A refusal by this rule is not an error yet: its code is dropped and the parameter is
            // tried as a number next.
            if (ValueRule::Words({"INFinity"}).Apply(c.Params()[0], &kept) == 0) {
                m.measurement.triggerCount = 0;
                return;
            }
            if (int code = ValueRule::Integer(0, 65535).Apply(c.Params()[0], &kept))
                return m.Fail(c, code);
            // The range check has already bounded the value, so the conversion cannot overflow. A
            // plain 0 means the same as INF.
            m.measurement.triggerCount = static_cast<uint32_t>(std::atol(kept.c_str()));
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = std::to_string(m.measurement.triggerCount);
        });
    t.Add(
        "TRIGger[:IMMediate]",
        [](M& m, ScpiCall& c) {
            // Works with any trigger source, even an immediate or timer one, as long as a run is
            // active.
            if (m.ParamCount(c, 0, 0) && !m.measurement.Trigger(m.now)) m.Fail(c, -211);
        },
        nullptr);
    t.Add(
        "INITiate[:IMMediate]",
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0) && !m.measurement.Initiate(m.now)) m.Fail(c, -213);
        },
        nullptr);
    t.Add(
        "INITiate:CONTinuous",
        [](M& m, ScpiCall& c) {
            std::string kept;
            if (!OneValue(m, c, ValueRule::Boolean(), &kept)) return;
            m.measurement.continuous = kept == "1";
            // An idle system starts at once, while a run in progress goes on and repeats when it
            // reaches its count. Switching off does not stop the current run.
            if (m.measurement.continuous && !m.measurement.Measuring())
                m.measurement.Initiate(m.now);
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = m.measurement.continuous ? "1" : "0";
        });
    t.Add(
        "ABORt",
        [](M& m, ScpiCall& c) {
            if (!m.ParamCount(c, 0, 0)) return;
            // Left set, it would make the next INIT repeat its runs. Readings in the CVT and the
            // FIFO survive an abort.
            m.measurement.continuous = false;
            m.measurement.Abort();
        },
        nullptr);

    t.Add("ROUTe:SEQuence:DEFine", DefineScanList, QueryScanList);
    t.Add(
        "SAMPle:TIMer",
        [](M& m, ScpiCall& c) {
            std::string kept;
            if (OneValue(m, c, ValueRule::Number(1e-5, 16.3825e-3, Unit::kSecond), &kept))
                m.Global("SAMP:TIM", "1e-05") = kept;
        },
        [](M& m, ScpiCall& c) {
            std::string name;
            if (!m.ParamCount(c, 0, 1)) return;
            // A list name is checked, but the answer is the same for all lists; name only receives
            // the result of the check.
            if (c.Params().size() == 1 && ToUpper(c.Params()[0]) != "ALL" &&
                !ListName(m, c, c.Params()[0], &name))
                return;
            c.reply = m.Global("SAMP:TIM", "1e-05");
        });
    t.Add("FORMat[:DATA]", SetFormat, [](M& m, ScpiCall& c) {
        // The length is derived from the format instead of being stored: ASC,7 or REAL,64 or
        // PACK,64.
        if (m.ParamCount(c, 0, 0)) c.reply = m.dataFormat + (m.dataFormat == "ASC" ? ",7" : ",64");
    });

    t.Add("[SENSe:]DATA:CVT", nullptr, [](M& m, ScpiCall& c) {
        std::vector<int> elements;
        // The order of the tests matters: List fills elements, and ReplyFits then needs their
        // number.
        if (!m.ParamCount(c, 1, 1) ||
            !m.List(c, c.Params()[0], 0, Measurement::kCvtSize - 1, -222,
                    "elements 0 to 511 expected", &elements) ||
            !m.ReplyFits(c, ReadingsBytes(m, elements.size())))
            return;
        ReadingsReply reply(m, elements.size(), &c.reply);
        // Reading the table takes nothing out of it, and an element without a reading answers
        // 9.910000E+37 in ASCII.
        for (int e : elements) reply.Add(m.measurement.Cvt(e));
    });
    t.Add(
        "[SENSe:]DATA:CVT:RESet",
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) m.measurement.ResetCvt();
        },
        nullptr);
    t.Add("[SENSe:]DATA:FIFO:COUNt", nullptr, [](M& m, ScpiCall& c) {
        if (m.ParamCount(c, 0, 0)) c.reply = std::to_string(m.measurement.FifoCount());
    });
    t.Add("[SENSe:]DATA:FIFO:PART", nullptr, [](M& m, ScpiCall& c) {
        std::string kept;
        // Asking for more than is held is no error; ReplyFifo cuts the count, down to none for an
        // empty FIFO.
        if (OneValue(m, c, ValueRule::Integer(1, 10000000), &kept))
            ReplyFifo(m, c, static_cast<size_t>(std::atol(kept.c_str())));
    });
    t.Add("[SENSe:]DATA:FIFO[:ALL]", nullptr, [](M& m, ScpiCall& c) {
        if (m.ParamCount(c, 0, 0)) ReplyFifo(m, c, m.measurement.FifoCount());
    });
    t.Add(
        "[SENSe:]DATA:FIFO:MODE",
        [](M& m, ScpiCall& c) {
            std::string kept;
            // Only later scans are affected: readings already held stay, and so does the overflow
            // flag.
            if (OneValue(m, c, ValueRule::Words({"BLOCk", "OVERwrite"}), &kept))
                m.measurement.fifoOverwrite = kept == "OVER";
        },
        [](M& m, ScpiCall& c) {
            if (m.ParamCount(c, 0, 0)) c.reply = m.measurement.fifoOverwrite ? "OVER" : "BLOC";
        });
    t.Add(
        "[SENSe:]DATA:FIFO:RESet",
        [](M& m, ScpiCall& c) {
            // Clears the overflow flag along with the readings, but not the scan number, so later
            // values carry on from the last scan.
            if (m.ParamCount(c, 0, 0)) m.measurement.ResetFifo();
        },
        nullptr);
}
