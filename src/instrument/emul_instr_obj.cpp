/*
 * Stands in for a live instrument by answering from memory: setters store values, getters read
 * them back, and the remaining queries return fixed replies. Per-channel settings live in one
 * state object per SCP position; StoreText, StoreInt, ReadText and ReadInt reach them through
 * Locate, which turns a channel number into a state and an element. The settings behind these
 * operations are shared between threads and guarded by mutex_, while CVT readings go into a
 * per-thread buffer. Text results pass through KeepTextResult under the name of the public
 * operation.
 */
#include "instrument/emul_instr_obj.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/chan_list.h"
#include "instrument/text_results.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace {

constexpr int kSelfTestPassedString = 3;
// ReadCvt puts this value in each requested slot, as there is no measured data to return.
constexpr double kEmptyReading = 9.91e37;
// Upper bound for channel numbers once Locate has removed the 100 offset, so 0 to 63 are accepted.
constexpr int kChannelCount = 64;

// One buffer per thread, so ReadCvt needs no lock and another thread's read cannot change these
// readings. The next ReadCvt on the same thread reuses it.
thread_local double cvtBuffer[kCvtElements];

// Constructing a std::string from a null pointer is undefined, so null becomes empty text here.
std::string OrEmpty(const char* text) { return text ? text : ""; }

// The cast to unsigned char is needed because toupper is undefined for negative char values other
// than EOF.
std::string UpperCase(const char* text) {
    std::string upper = OrEmpty(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Only the prefix is tested: "TTLT3" passes, and so does any other ending. Text shorter than four
// characters compares unequal, so "TTL" fails.
bool IsTtlLine(const std::string& source) { return source.compare(0, 4, "TTLT") == 0; }

// The channel a per-channel read addresses: the decimal number at the start of
// text, 0 when there is none.
long LeadingChannel(const char* text) { return text ? std::strtol(text, nullptr, 10) : 0; }

// Copies a fixed reply into a caller buffer of CInstrObj::kReplyBufferSize.
void CopyReply(char* buf, const char* text) {
    if (!buf) return;
    // strncpy pads the rest with zeros, so even a one-character reply writes nearly the whole
    // buffer. The caller must supply the full kReplyBufferSize.
    std::strncpy(buf, text, CInstrObj::kReplyBufferSize - 1);
    // strncpy adds no terminator when the text fills its limit, so the last byte is set here.
    buf[CInstrObj::kReplyBufferSize - 1] = '\0';
}

}  // namespace

CEmulInstrObj::CEmulInstrObj() {
    averageCount = 2;
    averageState = "OFF";
    for (std::string& timer : sampleTimers_) timer = ".00001";
    // Each of these lists gives value 1 to channels 0 to 63, in the same value(channels) form the
    // live GetScanList builds. The last list holds bare channel text instead.
    for (int i = 0; i < kScanListCount - 1; ++i) scanLists_[i] = "(@1(0:63))";
    scanLists_[kScanListCount - 1] = "1";
    // Each position covers eight consecutive channels: position 3 gets 24 to 31.
    for (int i = 0; i < kScpCount; ++i) {
        scpTable[i] = ScpRecord{"0,No SCP at this Address,0,0", 8 * i, 8 * i + 7, -1};
    }
    // Runs after the table is filled, because a position gets a state only if its lastChannel is
    // not negative.
    for (int i = 0; i < kScpCount; ++i) {
        if (scpTable[i].lastChannel >= 0) scpStates_[i] = std::make_unique<EmulScpState>(i);
    }
    timeout_ = 10000;
}

CEmulInstrObj::~CEmulInstrObj() = default;

void CEmulInstrObj::Reset() {
    // The box waits for the operator: other threads keep working meanwhile.
    ShowMessage("This is my NON LIVE RESET", MsgButtons::Ok);
    // Only the timeout returns to its starting value; trigger settings, scan lists and channel
    // states keep what was last set.
    std::lock_guard<std::mutex> lock(mutex_);
    timeout_ = 10000;
}

const char* CEmulInstrObj::SelfTest() {
    return KeepTextResult(__func__, LoadString(kSelfTestPassedString));
}

void CEmulInstrObj::SetTimeout(int32_t milliseconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeout_ = milliseconds;
}

int32_t CEmulInstrObj::GetTimeout() {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeout_;
}

// The result is made while the lock is held, so a setter on another thread cannot change the
// string during the read. The other getters of stored text follow the same pattern.
const char* CEmulInstrObj::GetTrigSource() {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, trigSource_);
}

// An unrecognised source is ignored without an error and the previous one stays. Case does not
// matter, since "imm" is stored as "IMM", but blanks are not trimmed, so " IMM" is ignored.
void CEmulInstrObj::SetTrigSource(const char* value) {
    const std::string source = UpperCase(value);
    if (source == "IMM" || source == "BUS" || source == "EXT" || source == "SCP" ||
        source == "TIM" || IsTtlLine(source)) {
        std::lock_guard<std::mutex> lock(mutex_);
        trigSource_ = source;
    }
}

const char* CEmulInstrObj::GetArmSource() {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, armSource_);
}

// Works like SetTrigSource except that "TIM" is not an arm source and leaves the setting
// unchanged.
void CEmulInstrObj::SetArmSource(const char* value) {
    const std::string source = UpperCase(value);
    if (source == "IMM" || source == "BUS" || source == "EXT" || source == "SCP" ||
        IsTtlLine(source)) {
        std::lock_guard<std::mutex> lock(mutex_);
        armSource_ = source;
    }
}

// The pointer leads into this object's own table, so it must not be freed or used after the object
// is gone. A negative position from FindScp gives null.
ScpRecord* CEmulInstrObj::GetScpRecord(int32_t channel) {
    const int32_t p = FindScp(channel);
    return p < 0 ? nullptr : &scpTable[p];
}

// The caller must hold mutex_ for as long as it uses the returned pointer, because DropEmulScp can
// destroy the state. Channels 100 to 163 mean the same as 0 to 63: with the constructor's table,
// 117 becomes 17, which is position 2, element 1. On null, element is left unwritten.
EmulScpState* CEmulInstrObj::Locate(long channel, int* element) {
    if (channel >= 100) channel -= 100;
    if (channel < 0 || channel >= kChannelCount) return nullptr;
    const int32_t p = FindScp(static_cast<int32_t>(channel));
    // A position whose state was dropped still has its table record, so the state pointer needs
    // its own test.
    if (p < 0 || !scpStates_[p]) return nullptr;
    const long j = channel - scpTable[p].firstChannel;
    // The table can be reached from outside through GetScpRecord, so the offset is checked against
    // the size of the per-channel arrays before it is used as an index.
    if (j < 0 || j >= EmulScpState::kChannels) return nullptr;
    *element = static_cast<int>(j);
    return scpStates_[p].get();
}

// The field argument is a pointer to member that selects which per-channel array to write, so one
// loop serves all text settings. The list is parsed before locking to keep the lock short.
// Channels without a state are skipped silently, and a repeated channel just receives the same
// value again.
void CEmulInstrObj::StoreText(const char* list, TextField field, const std::string& value) {
    const ChannelSet set = ParseChannelList(list);
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = set.last; i >= 0; --i) {
        int j = 0;
        if (EmulScpState* state = Locate(set.entries[i], &j)) (state->*field)[j] = value;
    }
}

void CEmulInstrObj::StoreInt(const char* list, IntField field, int32_t value) {
    const ChannelSet set = ParseChannelList(list);
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = set.last; i >= 0; --i) {
        int j = 0;
        if (EmulScpState* state = Locate(set.entries[i], &j)) (state->*field)[j] = value;
    }
}

// Unlike the setters, this reads a single channel: "105,106" gives the value of channel 5. The
// operation name comes from the caller because __func__ here would be ReadText for every getter. A
// channel without a state yields empty text.
const char* CEmulInstrObj::ReadText(const char* chan, TextField field, const char* operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    int j = 0;
    EmulScpState* state = Locate(LeadingChannel(chan), &j);
    return KeepTextResult(operation, state ? (state->*field)[j] : std::string());
}

// The none argument is what the caller gets for a channel without a state, so each getter picks
// its own default.
int32_t CEmulInstrObj::ReadInt(const char* chan, IntField field, int32_t none) {
    std::lock_guard<std::mutex> lock(mutex_);
    int j = 0;
    EmulScpState* state = Locate(LeadingChannel(chan), &j);
    return state ? (state->*field)[j] : none;
}

void CEmulInstrObj::SetInputFilterFreq(const char* list, const char* value) {
    StoreText(list, &EmulScpState::filterFrequency, OrEmpty(value));
}

void CEmulInstrObj::SetOutputVoltAmpl(const char* list, const char* value) {
    StoreText(list, &EmulScpState::outputVoltAmpl, OrEmpty(value));
}

void CEmulInstrObj::SetInputGain(const char* list, const char* value) {
    StoreText(list, &EmulScpState::gain, OrEmpty(value));
}

// Stored in upper case, whereas the gain, filter frequency and voltage settings are read back
// exactly as given.
void CEmulInstrObj::SetInputLow(const char* list, const char* value) {
    StoreText(list, &EmulScpState::inputLow, UpperCase(value));
}

const char* CEmulInstrObj::GetInputFilterFreq(const char* chan) {
    return ReadText(chan, &EmulScpState::filterFrequency, __func__);
}

const char* CEmulInstrObj::GetOutputVoltAmpl(const char* chan) {
    return ReadText(chan, &EmulScpState::outputVoltAmpl, __func__);
}

const char* CEmulInstrObj::GetInputGain(const char* chan) {
    return ReadText(chan, &EmulScpState::gain, __func__);
}

const char* CEmulInstrObj::GetInputLow(const char* chan) {
    return ReadText(chan, &EmulScpState::inputLow, __func__);
}

// The amplitude is reduced to two codes: "MIN" is kept as 0 and any other text, null included, as
// 1.
void CEmulInstrObj::SetOutputCurrAmpl(const char* list, const char* value) {
    StoreInt(list, &EmulScpState::currentAmpl, OrEmpty(value) == "MIN" ? 0 : 1);
}

int32_t CEmulInstrObj::GetOutputCurrAmpl(const char* chan) {
    return ReadInt(chan, &EmulScpState::currentAmpl, 0);
}

// "ON" is kept as 0 and any other text as 1. GetOutputCurrState therefore answers 1 for a channel
// without a state, the same as for one not switched on.
void CEmulInstrObj::SetOutputCurrState(const char* list, const char* value) {
    StoreInt(list, &EmulScpState::currentState, OrEmpty(value) == "ON" ? 0 : 1);
}

int32_t CEmulInstrObj::GetOutputCurrState(const char* chan) {
    return ReadInt(chan, &EmulScpState::currentState, 1);
}

const char* CEmulInstrObj::QueryString(const char*) {
    return KeepTextResult(__func__, "No Instrument Present");
}

void CEmulInstrObj::SetStrainGageFactor(const char* list, const char* value) {
    StoreText(list, &EmulScpState::gageFactor, OrEmpty(value));
}

void CEmulInstrObj::SetStrainExcitation(const char* list, const char* value) {
    StoreText(list, &EmulScpState::excitation, OrEmpty(value));
}

void CEmulInstrObj::SetStrainPoisson(const char* list, const char* value) {
    StoreText(list, &EmulScpState::poissonRatio, OrEmpty(value));
}

const char* CEmulInstrObj::GetStrainGageFactor(const char* list) {
    return ReadText(list, &EmulScpState::gageFactor, __func__);
}

const char* CEmulInstrObj::GetStrainExcitation(const char* list) {
    return ReadText(list, &EmulScpState::excitation, __func__);
}

const char* CEmulInstrObj::GetStrainPoisson(const char* list) {
    return ReadText(list, &EmulScpState::poissonRatio, __func__);
}

const char* CEmulInstrObj::GetSampleTimer(int32_t which) {
    if (which < 0 || which >= kSampleTimerCount) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, sampleTimers_[which]);
}

// An index out of range is ignored. The text is stored without parsing, so GetScanList returns it
// exactly as it was defined.
void CEmulInstrObj::DefineScanList(int32_t which, const char* list) {
    if (which < 0 || which >= kScanListCount) return;
    std::lock_guard<std::mutex> lock(mutex_);
    scanLists_[which] = OrEmpty(list);
}

const char* CEmulInstrObj::GetScanList(int32_t which) {
    if (which < 0 || which >= kScanListCount) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, scanLists_[which]);
}

const double* CEmulInstrObj::ReadCvt(int32_t first, int32_t count) {
    // A request reaching past the buffer gets no readings rather than memory
    // that is not the buffer's.
    if (first < 0 || count < 0 || count > kCvtElements - first) return nullptr;
    // The sum cannot overflow, as the check above bounds it by kCvtElements. The result points at
    // the first requested reading: for first 10 and count 3, slots 10 to 12 are filled and
    // result[0] is slot 10.
    for (int32_t i = first; i < first + count; ++i) cvtBuffer[i] = kEmptyReading;
    return cvtBuffer + first;
}

// Only the range is kept; the current argument is ignored.
void CEmulInstrObj::SetFuncResistance(const char* list, const char*, const char* range) {
    StoreText(list, &EmulScpState::resistanceRange, OrEmpty(range));
}

// Afterwards Locate finds nothing for this position, so stores to its channels are skipped and
// reads return their defaults. The lock keeps the state from being destroyed while another thread
// is using it.
void CEmulInstrObj::DropEmulScp(int32_t position) {
    if (position < 0 || position >= kScpCount) return;
    std::lock_guard<std::mutex> lock(mutex_);
    scpStates_[position].reset();
}

double CEmulInstrObj::GetTrigTimer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return trigTimer_;
}

void CEmulInstrObj::SetTrigTimer(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    trigTimer_ = seconds;
}

void CEmulInstrObj::SetTrigTimerMode(const char* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    trigTimerMode_ = OrEmpty(value);
}

const char* CEmulInstrObj::GetTrigTimerMode() {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, trigTimerMode_);
}

const char* CEmulInstrObj::GetTrigCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, trigCount_);
}

// The text is kept unchecked, without the range limit and INF handling of the live instrument.
void CEmulInstrObj::SetTrigCount(const char* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    trigCount_ = OrEmpty(value);
}

void CEmulInstrObj::SetFilterState(const char* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    filterState_ = OrEmpty(value);
}

const char* CEmulInstrObj::GetFilterState() {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, filterState_);
}

// Returns a copy made under the lock, so the caller can use it without locking and after
// DropEmulScp. An invalid position and a dropped state both give nullopt.
std::optional<EmulScpState> CEmulInstrObj::GetEmulScpState(int32_t position) {
    if (position < 0 || position >= kScpCount) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!scpStates_[position]) return std::nullopt;
    return *scpStates_[position];
}

int32_t CEmulInstrObj::GetAverageCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return averageCount;
}

const char* CEmulInstrObj::GetAverageState() {
    std::lock_guard<std::mutex> lock(mutex_);
    return KeepTextResult(__func__, averageState);
}

void CEmulInstrObj::SetAverageState(const char* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    averageState = value ? value : "";
}

void CEmulInstrObj::SetAverageCount(int32_t value) {
    std::lock_guard<std::mutex> lock(mutex_);
    averageCount = value;
}

// These six replies are constants: the list or line argument has no effect on them, and a null
// buffer is ignored.
void CEmulInstrObj::GetInputFilterState(const char*, char* buf) { CopyReply(buf, "0"); }
void CEmulInstrObj::GetOutputTtlTrig(int32_t, char* buf) { CopyReply(buf, "0"); }
void CEmulInstrObj::GetOutputPolarity(const char*, char* buf) { CopyReply(buf, "NORM"); }
void CEmulInstrObj::GetOutputType(const char*, char* buf) { CopyReply(buf, "PASS"); }
void CEmulInstrObj::GetTtlTrigSource(char* buf) { CopyReply(buf, "TRIG"); }
void CEmulInstrObj::GetInputPolarity(const char*, char* buf) { CopyReply(buf, "NORM"); }

// Empty text is what the live Calibrate returns for code 0, so emulated calibration reports
// success.
const char* CEmulInstrObj::Calibrate() { return KeepTextResult(__func__, std::string()); }

const char* CEmulInstrObj::GetScpType(int32_t) { return KeepTextResult(__func__, "Empty"); }

// Each buffer is filled independently, so either may be null when the caller wants only the other.
void CEmulInstrObj::RevisionQuery(char* driverRevision, char* firmwareRevision) {
    CopyReply(driverRevision, "EMULATED");
    CopyReply(firmwareRevision, "EMULATED");
}

const char* CEmulInstrObj::GetThresholdLevel(const char*) {
    return KeepTextResult(__func__, "Output");
}
