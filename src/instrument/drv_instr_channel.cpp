// The per-channel commands of the live instrument: input and output settings,
// strain, sense functions and references, limits and source channels.
#include <cmath>
#include <cstring>
#include <string>

#include "instrument/drv_instr_obj.h"

namespace {

// Limits for the driver's reply text. QueryReply allocates one character more than the size it is
// given and cuts the reply at that size. The getters below use 256 where a whole channel list or a
// group of values is asked for, and 100 where a single channel answers.
constexpr int32_t kReplySize = 256;
constexpr int32_t kShortReplySize = 100;

// The amplitude the current source reports at its minimum setting, and how
// close a reading must be to count as that setting.
constexpr double kMinCurrentAmpl = 0.00003;
// The comparison is strict, so readings between 0.000029 and 0.000031 count as the minimum
// setting.
constexpr double kCurrentTolerance = 0.000001;

// An excitation of exactly 0.01 V is sent a little above, at 0.01001.
constexpr double kLowExcitation = 0.01;
// Format writes this with "%g", which keeps six significant digits, enough to send 0.01001 in
// full.
constexpr double kLowExcitationSent = 0.01001;

// A range the instrument chooses itself is left out of the command; only
// the exact text counts.
bool IsAutoRange(const char* range) { return range && std::strcmp(range, "AUTO") == 0; }

// The sensor family of a temperature sensor text: the RTD and thermistor
// kinds are named by their resistance, everything else is a thermocouple.
const char* SensorType(double sensor) {
    // Exact comparison is sound here because these whole numbers have exact double values. The
    // text "85.0" matches as well as "85".
    if (sensor == 85 || sensor == 92) return "RTD";
    if (sensor == 2250 || sensor == 5000 || sensor == 10000) return "THER";
    // A text with no leading number, such as "K", arrives here as 0 from LeadingReal and so ends
    // up as a thermocouple.
    return "TC";
}

}  // namespace

// ---- Input and output settings -------------------------------------------

void CDrvInstrObj::SetInputGain(const char* list, const char* value) {
    Command(Format("INP:GAIN %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

const char* CDrvInstrObj::GetInputGain(const char* chan) {
    // NormalisedChannel maps 0 to 63 onto 100 to 163, keeps 100 to 163 and turns everything else
    // into 100: "5" asks for 105, "70" for 100. __func__ has to be written here, since inside
    // QueryText it would name QueryText for every getter.
    return QueryText(__func__, Format("INP:GAIN? (@%ld)", NormalisedChannel(chan)),
                     kShortReplySize);
}

void CDrvInstrObj::SetInputFilterFreq(const char* list, const char* value) {
    Command(Format("INP:FILT:LPAS:FREQ %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

const char* CDrvInstrObj::GetInputFilterFreq(const char* chan) {
    return QueryText(__func__, Format("INP:FILT:LPAS:FREQ? (@%ld)", NormalisedChannel(chan)),
                     kShortReplySize);
}

void CDrvInstrObj::SetInputFilterState(const char* list, const char* value) {
    Command(Format("INP:FILT:STATE %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::GetInputFilterState(const char* list, char* buf) {
    // The list is sent as it stands, without channel normalisation. buf needs room for
    // kReplyBufferSize characters; a longer reply is cut to fit and still terminated. With a null
    // buf the query is sent and its reply dropped.
    QueryIntoBuffer(Format("INP:FILT? (@%s)", OrEmpty(list)), buf);
}

void CDrvInstrObj::SetInputLow(const char* list, const char* value) {
    // The upper-cased copy is a temporary that lives until the end of the full expression, so its
    // c_str() stays valid while Format reads it.
    Command(Format("INP:LOW %s,(@%s)", UpperTrimmed(value).c_str(), OrEmpty(list)));
}

const char* CDrvInstrObj::GetInputLow(const char* chan) {
    return QueryText(__func__, Format("INP:LOW? (@%ld)", NormalisedChannel(chan)), kShortReplySize);
}

void CDrvInstrObj::SetInputPolarity(const char* list, const char* value) {
    Command(Format("INP:POL %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::GetInputPolarity(const char* list, char* buf) {
    QueryIntoBuffer(Format("INP:POL? (@%s)", OrEmpty(list)), buf);
}

void CDrvInstrObj::SetDebounceTime(const char* list, double seconds) {
    // Format switches to the numeric locale first, so the decimal separator is a point on every
    // desktop. Small values go out in exponent form: 0.00001 is sent as 1e-05.
    Command(Format("INP:DEB:TIME %g,(@%s)", seconds, OrEmpty(list)));
}

const char* CDrvInstrObj::GetThresholdLevel(const char* list) {
    return QueryText(__func__, Format("INP:THR:LEV? (@%s)", OrEmpty(list)), kReplySize);
}

void CDrvInstrObj::SetOutputVoltAmpl(const char* list, const char* value) {
    Command(Format("OUTP:VOLT:AMPL %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

const char* CDrvInstrObj::GetOutputVoltAmpl(const char* chan) {
    return QueryText(__func__, Format("OUTP:VOLT:AMPL? (@%ld)", NormalisedChannel(chan)),
                     kShortReplySize);
}

void CDrvInstrObj::SetOutputCurrAmpl(const char* list, const char* value) {
    Command(Format("OUTP:CURR:AMPL %s,(@%s)", UpperTrimmed(value).c_str(), OrEmpty(list)));
}

int32_t CDrvInstrObj::GetOutputCurrAmpl(const char* chan) {
    const double ampl = QueryReal(Format("OUTP:CURR:AMPL? (@%ld)", NormalisedChannel(chan)));
    // 0 means the minimum setting and 1 any other. A reading of 0.0000305 is 0.0000005 away and
    // gives 0; a reading of 0.0 is 0.00003 away and gives 1.
    return std::fabs(ampl - kMinCurrentAmpl) < kCurrentTolerance ? 0 : 1;
}

void CDrvInstrObj::SetOutputCurrState(const char* list, const char* value) {
    Command(Format("OUTP:CURR %s,(@%s)", UpperTrimmed(value).c_str(), OrEmpty(list)));
}

// Any non-zero reply counts as on and returns 0. The swap is made only when reading:
// SetOutputCurrState sends its text in the instrument's own terms.
int32_t CDrvInstrObj::GetOutputCurrState(const char* chan) {
    // The instrument answers 1 for on; the panels count 0 as on.
    return QueryInt(Format("OUTP:CURR:STATE? (@%ld)", NormalisedChannel(chan))) != 0 ? 0 : 1;
}

void CDrvInstrObj::SetOutputPolarity(const char* list, const char* value) {
    Command(Format("OUTP:POL %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::GetOutputPolarity(const char* list, char* buf) {
    QueryIntoBuffer(Format("OUTP:POL? (@%s)", OrEmpty(list)), buf);
}

void CDrvInstrObj::SetOutputType(const char* list, const char* value) {
    Command(Format("OUTP:TYPE %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::GetOutputType(const char* list, char* buf) {
    QueryIntoBuffer(Format("OUTP:TYPE? (@%s)", OrEmpty(list)), buf);
}

void CDrvInstrObj::SetOutputTtlTrig(int32_t line, const char* value) {
    Command(Format("OUTP:TTLT%d %s", line, OrEmpty(value)));
}

void CDrvInstrObj::GetOutputTtlTrig(int32_t line, char* buf) {
    QueryIntoBuffer(Format("OUTP:TTLT%d?", line), buf);
}

void CDrvInstrObj::SetTtlTrigSource(const char* value) {
    Command(Format("OUTP:TTLT:SOUR %s", OrEmpty(value)));
}

void CDrvInstrObj::GetTtlTrigSource(char* buf) {
    QueryIntoBuffer("OUTP:TTLT:SOUR? ", buf);  // the instrument expects the blank
}

// ---- Strain ---------------------------------------------------------------

void CDrvInstrObj::SetStrainGageFactor(const char* list, const char* value) {
    Command(Format("SENS:STR:GFAC %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

const char* CDrvInstrObj::GetStrainGageFactor(const char* list) {
    return QueryText(__func__, Format("SENS:STR:GFAC? (@%s)", OrEmpty(list)), kReplySize);
}

void CDrvInstrObj::SetStrainExcitation(const char* list, const char* value) {
    // The text is turned into a number so that it can be compared below. A text with no leading
    // number is therefore sent as 0.
    double volts = LeadingReal(value);
    // The exact comparison works because "0.01", "0.010" and "1e-2" all convert to the same double
    // as the constant. A nearby value such as 0.011 passes unchanged.
    if (volts == kLowExcitation) volts = kLowExcitationSent;
    Command(Format("SENS:STR:EXC %g,(@%s)", volts, OrEmpty(list)));
}

const char* CDrvInstrObj::GetStrainExcitation(const char* list) {
    return QueryText(__func__, Format("SENS:STR:EXC? (@%s)", OrEmpty(list)), kReplySize);
}

void CDrvInstrObj::SetStrainPoisson(const char* list, const char* value) {
    Command(Format("SENS:STR:POIS %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

const char* CDrvInstrObj::GetStrainPoisson(const char* list) {
    return QueryText(__func__, Format("SENS:STR:POIS? (@%s)", OrEmpty(list)), kReplySize);
}

void CDrvInstrObj::SetStrainUnstrained(const char* list, const char* value) {
    Command(Format("SENS:STR:UNST %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

// ---- Sense functions and references --------------------------------------

void CDrvInstrObj::SetFuncVoltage(const char* list, const char* range) {
    // With automatic range the comma goes along with the value: "AUTO" on channel 100 gives
    // "FUNC:VOLT (@100)", while "4" gives "FUNC:VOLT 4,(@100)". A null range or "auto" in lower
    // case takes the second form.
    Command(IsAutoRange(range) ? Format("FUNC:VOLT (@%s)", OrEmpty(list))
                               : Format("FUNC:VOLT %s,(@%s)", OrEmpty(range), OrEmpty(list)));
}

void CDrvInstrObj::SetFuncResistance(const char* list, const char* current, const char* range) {
    // The current is sent in both forms; only the range and its comma drop out.
    Command(IsAutoRange(range) ? Format("SENS:FUNC:RES %s,(@%s)", OrEmpty(current), OrEmpty(list))
                               : Format("SENS:FUNC:RES %s,%s,(@%s)", OrEmpty(current),
                                        OrEmpty(range), OrEmpty(list)));
}

void CDrvInstrObj::SetFuncStrain(const char* list, const char* bridge, const char* range) {
    // The bridge is part of the keyword after the colon, not a parameter, so in the automatic form
    // a blank and no comma stands before the list.
    Command(IsAutoRange(range) ? Format("SENS:FUNC:STRAIN:%s (@%s)", OrEmpty(bridge), OrEmpty(list))
                               : Format("SENS:FUNC:STRAIN:%s %s,(@%s)", OrEmpty(bridge),
                                        OrEmpty(range), OrEmpty(list)));
}

void CDrvInstrObj::SetFuncTemperature(const char* list, const char* sensor, const char* range) {
    // The family is derived from the number, but the sensor text itself is still sent after it:
    // "85" gives "RTD,85", "5000" gives "THER,5000" and "K" gives "TC,K".
    const char* type = SensorType(LeadingReal(sensor));
    Command(IsAutoRange(range)
                ? Format("SENS:FUNC:TEMP %s,%s,(@%s)", type, OrEmpty(sensor), OrEmpty(list))
                : Format("SENS:FUNC:TEMP %s,%s,%s,(@%s)", type, OrEmpty(sensor), OrEmpty(range),
                         OrEmpty(list)));
}

void CDrvInstrObj::SetSenseFunction(const char* list, int32_t kind) {
    // Only 1 and 2 are told apart; every other kind, 0 and negative numbers included, selects
    // COND.
    const char* function = kind == 1 ? "FREQ" : kind == 2 ? "TOT" : "COND";
    Command(Format("SENS:FUNC:%s (@%s)", function, OrEmpty(list)));
}

void CDrvInstrObj::SetFreqAperture(const char* list, const char* value) {
    Command(Format("SENS:FREQ:APER %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::SetTotalizerResetMode(const char* list, const char* value) {
    Command(Format("SENS:TOT:RES:MODE %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::SetRefTemperature(const char* value) {
    Command(Format("SENS:REF:TEMP %s", OrEmpty(value)));
}

void CDrvInstrObj::SetRefChannel(const char* list, const char* refList) {
    // The reference list comes first in the command although it is the second parameter. Both are
    // plain texts, so the compiler would not notice an exchange.
    Command(Format("SENS:REF:CHAN (@%s),(@%s)", OrEmpty(refList), OrEmpty(list)));
}

void CDrvInstrObj::SetReference(const char* list, const char* type, const char* subType,
                                const char* range) {
    // The range is always sent here, "AUTO" included; the shortening done by the SetFunc methods
    // does not apply.
    Command(Format("SENS:REF %s,%s,%s,(@%s)", OrEmpty(type), OrEmpty(subType), OrEmpty(range),
                   OrEmpty(list)));
}

// ---- Limits ---------------------------------------------------------------

void CDrvInstrObj::SetLimitLowData(const char* list, double limit) {
    // "%g" keeps six significant digits, so a limit of 1234567 is sent as 1.23457e+06.
    Command(Format("CALC:LIM:LOW:DATA %g,(@%s)", limit, OrEmpty(list)));
}

void CDrvInstrObj::SetLimitUpperData(const char* list, double limit) {
    Command(Format("CALC:LIM:UPP:DATA %g,(@%s)", limit, OrEmpty(list)));
}

void CDrvInstrObj::SetLimitOn(const char* list) {
    // This sends only the state. The limit values go separately through SetLimitLowData and
    // SetLimitUpperData, and the low and upper limits have switches of their own below.
    Command(Format("CALC:LIM ON,(@%s)", OrEmpty(list)));
}

void CDrvInstrObj::SetLimitLowOn(const char* list) {
    Command(Format("CALC:LIM:LOW:STAT ON,(@%s)", OrEmpty(list)));
}

void CDrvInstrObj::SetLimitUpperOn(const char* list) {
    Command(Format("CALC:LIM:UPP:STAT ON,(@%s)", OrEmpty(list)));
}

CumulativeLimits* CDrvInstrObj::GetCumulativeLimits(CumulativeLimits* record) {
    if (!record) return nullptr;
    // The reply is parsed into a local record and copied out at the end, so an exception from the
    // query leaves the caller's record untouched.
    const std::string reply = QueryReply("CALC:CLIM:FLIM:CUM?", kReplySize);
    // Value 1 starts the reply; each later value follows the next comma, and
    // a value whose comma is missing is 0.
    CumulativeLimits limits;
    // p points into reply, which therefore has to outlive the loop.
    const char* p = reply.c_str();
    // At most four values are read and anything after them is ignored. "3,0,,7" gives 3, 0, 0, 7,
    // because an empty field has no number and reads as 0.
    for (int i = 0; i < 4 && p; ++i) {
        limits.values[i] = static_cast<int16_t>(LeadingInteger(p));
        p = std::strchr(p, ',');
        // Without this step strchr would find the same comma on every round and the later values
        // would all read as 0.
        if (p) ++p;
    }
    *record = limits;
    return record;
}

// ---- Source channels ------------------------------------------------------

void CDrvInstrObj::SetSourceFunction(const char* list, const char* function) {
    // The function name completes the keyword, so the list follows after a blank rather than a
    // comma.
    Command(Format("SOUR:FUNC:%s (@%s)", OrEmpty(function), OrEmpty(list)));
}

void CDrvInstrObj::SetSourceFm(const char* list, const char* value) {
    // The source settings pass their value on as text, without parsing or rounding, unlike the
    // limits above.
    Command(Format("SOUR:FM %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::SetSourcePulm(const char* list, const char* value) {
    Command(Format("SOUR:PULM %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::SetPulsePeriod(const char* list, const char* value) {
    Command(Format("SOUR:PULS:PER %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}

void CDrvInstrObj::SetPulseWidth(const char* list, const char* value) {
    Command(Format("SOUR:PULS:WID %s,(@%s)", OrEmpty(value), OrEmpty(list)));
}
