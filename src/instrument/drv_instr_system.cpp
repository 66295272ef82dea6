// The instrument-wide commands of the live instrument: common commands,
// status, trigger and arm, scan lists, CVT and FIFO, filter and averaging,
// calibration and algorithm variables.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/text_utils.h"
#include "instrument/drv_instr_obj.h"
#include "instrument/text_results.h"

namespace {

// Reply sizes of the queries.
constexpr int32_t kReplySize = 256;
constexpr int32_t kShortReplySize = 100;
constexpr int32_t kScanListReplySize = 4095;

enum : int32_t { kListL = 4 };

// The scan list a selector names; unknown selectors name LIST1.
const char* ScanListName(int32_t which) {
    static const char* const kNames[] = {"LIST1", "LIST2", "LIST3", "LIST4", "LISTL"};
    return (which >= 0 && which <= kListL) ? kNames[which] : kNames[0];
}

// The sample timer's selector: 4 is every list, 5 the LISTL.
const char* SampleTimerListName(int32_t which) {
    if (which == 4) return "ALL";
    if (which == 5) return "LISTL";
    return ScanListName(which);
}

}  // namespace

// ---- Common commands and status ------------------------------------------

void CDrvInstrObj::Reset() { Command("*RST"); }
void CDrvInstrObj::SetOpc() { Command("*OPC"); }
int32_t CDrvInstrObj::QueryOpc() { return QueryInt("*OPC?"); }
void CDrvInstrObj::ClearStatus() { Command("*CLS"); }
int32_t CDrvInstrObj::GetStatusByte() { return QueryInt("*STB?"); }
int32_t CDrvInstrObj::GetQuesCondition() { return QueryInt("STAT:QUES:COND?"); }
int32_t CDrvInstrObj::GetQuesCondition2() { return QueryInt("STAT:QUES:COND?"); }
int32_t CDrvInstrObj::GetOperEvent() { return QueryInt("STAT:OPER:EVEN?"); }
int32_t CDrvInstrObj::GetOperCondition() { return QueryInt("STAT:OPER:COND?"); }
void CDrvInstrObj::SendCommand(const char* command) { Command(OrEmpty(command)); }

const char* CDrvInstrObj::QueryString(const char* query) {
    return QueryText(__func__, OrEmpty(query), kReplySize);
}

// ---- Trigger and arm ------------------------------------------------------

const char* CDrvInstrObj::GetTrigSource() { return QueryText(__func__, "TRIG:SOUR?", kReplySize); }

void CDrvInstrObj::SetTrigSource(const char* value) {
    Command(Format("TRIG:SOUR %s", OrEmpty(value)));
}

const char* CDrvInstrObj::GetArmSource() { return QueryText(__func__, "ARM:SOUR?", kReplySize); }

void CDrvInstrObj::SetArmSource(const char* value) {
    Command(Format("ARM:SOUR %s", OrEmpty(value)));
}

double CDrvInstrObj::GetTrigTimer() { return QueryReal("TRIG:TIMER?"); }

void CDrvInstrObj::SetTrigTimer(double seconds) { Command(Format("TRIG:TIM %g", seconds)); }

const char* CDrvInstrObj::GetTrigTimerMode() {
    return QueryText(__func__, "TRIG:TIMER:MODE?", kReplySize);
}

void CDrvInstrObj::SetTrigTimerMode(const char* value) {
    Command(Format("TRIG:TIM:MODE %s", UpperTrimmed(value).c_str()));
}

const char* CDrvInstrObj::GetTrigCount() {
    const int32_t count = QueryInt("TRIG:COUNT?");
    // The instrument reports an infinite count as 0.
    return KeepTextResult(
        __func__, count == 0 ? std::string("INF") : Format("%ld", static_cast<long>(count)));
}

void CDrvInstrObj::SetTrigCount(const char* value) {
    long count = 0;  // the instrument's infinite count
    if (UpperTrimmed(value) != "INF") {
        count = LeadingInteger(value);
        if (count < 0 || count > 65535) count = 0;
    }
    Command(Format("TRIG:COUNT %ld", count));
}

void CDrvInstrObj::Initiate() { Command("INIT"); }
void CDrvInstrObj::InitContOff() { Command("INIT:CONT OFF"); }
void CDrvInstrObj::InitContOn() { Command("INIT:CONT ON"); }
void CDrvInstrObj::TrigImmediate() { Command("TRIG:IMM"); }

void CDrvInstrObj::Abort() {
    // Only a running measurement is aborted.
    if (QueryInt("STAT:OPER:COND?") & kMeasuringBit) Command("ABORT");
}

// ---- Scan lists and sample timer -----------------------------------------

void CDrvInstrObj::SetScanList(const char* listOrText) {
    const char* text = OrEmpty(listOrText);
    Command(std::strchr(text, '@') ? Format("ROUT:SEQ:DEF %s", text)
                                   : Format("ROUT:SEQ:DEF (@%s)", text));
}

void CDrvInstrObj::DefineScanList(int32_t which, const char* list) {
    const char* name = ScanListName(which);
    const char* text = OrEmpty(list);
    Command(which == kListL ? Format("ROUT:SEQ:DEF %s,(@%s)", name, text)
                            : Format("ROUT:SEQ:DEF %s,%s", name, text));
}

const char* CDrvInstrObj::GetScanList(int32_t which) {
    const char* name = ScanListName(which);
    std::string chans = QueryReply(Format("ROUT:SEQ:DEF? %s,CHAN", name), kScanListReplySize);
    if (which == kListL) {
        TrimBlanks(chans);
        return KeepTextResult(__func__, std::move(chans));
    }
    const std::string mods = QueryReply(Format("ROUT:SEQ:DEF? %s,MOD", name), kScanListReplySize);

    // Read the two comma-separated replies in step: entry k of mods belongs
    // to entry k of chans.
    struct Entry {
        long channel;
        long value;
    };
    std::vector<Entry> entries;
    size_t c = 0;
    size_t m = 0;
    const auto next = [](const std::string& text, size_t& pos) {
        const long number = LeadingInteger(text.c_str() + pos);
        const size_t comma = text.find(',', pos);
        pos = comma == std::string::npos ? text.size() : comma + 1;
        return number;
    };
    while (c < chans.size() && c < static_cast<size_t>(kScanListReplySize)) {
        const long channel = next(chans, c);
        const long value = m < mods.size() ? next(mods, m) : 0;
        entries.push_back({channel, value});
    }

    // Runs of consecutive channels with one value become one group. A number
    // too large for a long reads as the largest one, so the step is taken
    // downwards from the larger channel, where it cannot overflow.
    const auto follows = [](long next, long previous) {
        return next > previous && next - 1 == previous;
    };
    std::string text = "(@";
    for (size_t i = 0; i < entries.size();) {
        size_t j = i;
        while (j + 1 < entries.size() && follows(entries[j + 1].channel, entries[j].channel) &&
               entries[j + 1].value == entries[i].value)
            ++j;
        text += j == i ? Format("%ld(%ld),", entries[i].value, entries[i].channel)
                       : Format("%ld(%ld:%ld),", entries[i].value, entries[i].channel,
                                entries[j].channel);
        i = j + 1;
    }
    text.back() = ' ';  // the last comma, or the @ of an empty list
    TrimBlanks(text);
    text += ')';
    return KeepTextResult(__func__, std::move(text));
}

void CDrvInstrObj::SetSampleTimer(const char* value) {
    Command(Format("SAMP:TIM %s", OrEmpty(value)));
}

const char* CDrvInstrObj::GetSampleTimer(int32_t which) {
    return QueryText(__func__, Format("SAMP:TIM? %s", SampleTimerListName(which)), kReplySize);
}

// ---- Current value table and FIFO ----------------------------------------

const double* CDrvInstrObj::ReadCvt(int32_t first, int32_t count) {
    // The driver writes count readings into a buffer the size of the table:
    // a request beyond the table fails before anything is sent.
    if (first < 0 || count < 0 || count > kCvtElements - first) Fail(kStatusBadRequest);
    Command("FORM PACK, 64");
    // Like the text results, the readings are kept per thread.
    thread_local double cvtBuffer[kCvtElements];
    Guarded([&] { return driver_.readCvt(session, first, count, cvtBuffer); });
    return cvtBuffer;
}

void CDrvInstrObj::ResetCvt() { Command("SENS:DATA:CVT:RESET"); }

int32_t CDrvInstrObj::GetFifoCount() { return QueryInt("SENS:DATA:FIFO:COUN?"); }

int32_t CDrvInstrObj::ReadFifo(int32_t count, double* readings) {
    Command("FORM REAL,64");
    // Fewer may come than the count asked for (another client emptied the
    // FIFO, or the count was wrong); never more than the buffer holds.
    int32_t read = 0;
    Guarded([&] { return driver_.readFifo(session, count, count, readings, &read); });
    return std::clamp(read, int32_t{0}, std::max(count, int32_t{0}));
}

void CDrvInstrObj::SetFifoMode(const char* value) {
    Command(Format("SENS:DATA:FIFO:MODE %s", OrEmpty(value)));
}

void CDrvInstrObj::ResetFifo() { Command("SENS:DATA:FIFO:RESET"); }

// ---- Filter and averaging -------------------------------------------------

void CDrvInstrObj::SetFilterState(const char* value) {
    Command(Format("SENS:FILT:LPAS:STAT %s", OrEmpty(value)));
}

const char* CDrvInstrObj::GetFilterState() {
    return QueryText(__func__, "SENS:FILT:LPAS:STAT?", kShortReplySize);
}

int32_t CDrvInstrObj::GetAverageCount() { return QueryInt("CALC:AVER:COUN?"); }

const char* CDrvInstrObj::GetAverageState() {
    return KeepTextResult(__func__, QueryInt("CALC:AVER:STATE?") != 0 ? "ON" : "OFF");
}

void CDrvInstrObj::SetAverageState(const char* value) {
    Command(Format("CALC:AVER:STATE %s", OrEmpty(value)));
}

void CDrvInstrObj::SetAverageCount(int32_t value) { Command(Format("CALC:AVER:COUN %d", value)); }

// ---- Calibration, SCP identification, algorithm variables ------------------

void CDrvInstrObj::CalTare(const char* list) { Command(Format("CAL:TARE (@%s)", OrEmpty(list))); }
int32_t CDrvInstrObj::QueryCalTare() { return QueryInt("CAL:TARE?"); }
void CDrvInstrObj::CalStoreTare() { Command("CAL:STORE TARE"); }
void CDrvInstrObj::CalTareReset() { Command("CAL:TARE:RESET"); }

const char* CDrvInstrObj::Calibrate() {
    const int32_t code = QueryInt("*CAL?");
    return KeepTextResult(__func__,
                          code == 0 ? std::string() : Format("Cal Failed with code: %d", code));
}

void CDrvInstrObj::CalStoreAdc() { Command("CAL:STORE ADC"); }

const char* CDrvInstrObj::GetScpType(int32_t channel) {
    return QueryText(__func__, Format("SYST:CTYP? (@%d)", channel), kReplySize);
}

void CDrvInstrObj::SetAlgScalar(const char* algorithm, const char* variable, const char* value) {
    Command(
        Format("ALG:SCALAR '%s','%s',%s", OrEmpty(algorithm), OrEmpty(variable), OrEmpty(value)));
}

void CDrvInstrObj::AlgUpdate() { Command("ALG:UPDATE"); }
