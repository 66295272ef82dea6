// The per-channel commands: texts, single-channel normalisation, the range
// and sensor rules and how replies become results.
#include <cstring>
#include <string>
#include <vector>

#include "live_fixture.h"

namespace {

using Op = std::function<std::string(CInstrObj&)>;

// Adapts an operation without a result to the Op signature by returning an empty text, so commands
// and queries can stand in the same table. That is why the cases built with it expect "" as their
// result. The function is captured by value, because the lambda passed in is gone by the time the
// case runs.
Op Void(std::function<void(CInstrObj&)> f) {
    return [f](CInstrObj& i) {
        f(i);
        return std::string();
    };
}

// An operation that writes its reply into a caller buffer; the buffer starts
// with a marker so an untouched buffer shows.
Op IntoBuffer(std::function<void(CInstrObj&, char*)> f) {
    // The returned Op keeps its own copy of f and gives it a new stack buffer on every run. The
    // text is copied into a string before the buffer goes out of scope.
    return [f](CInstrObj& i) {
        // The size has to hold the longest reply an operation may write. The long-reply case for
        // the polarity expects 255 characters, so with the terminator at least 256 bytes are
        // needed here.
        char buf[CInstrObj::kReplyBufferSize];
        std::strcpy(buf, "untouched");
        f(i, buf);
        // The copy stops at the first null character, so the operation has to terminate its text
        // even when it cuts a reply short.
        return std::string(buf);
    };
}

}  // namespace

// A single channel is read as the leading number of the text, after any blanks. 0 to 63 get 100
// added, 100 to 163 stay as they are, and anything else, a text without a number included, becomes
// 100. So "63" is sent as 163, "64" as 100, and "12x" is read as 12 and sent as 112. The range
// "100:103" does not reach the instrument as a range, only as 100.
TEST_F(LiveInstrTest, SingleChannelQueriesNormaliseTheChannel) {
    // The inner lambda keeps the pointer and not the text. This holds because the table below
    // contains string literals, which live as long as the program.
    const auto gain = [](const char* chan) {
        return [chan](CInstrObj& i) { return Show(i.GetInputGain(chan)); };
    };
    // Each pair is the text given to the operation and the channel expected in the command. The
    // rows sit on both sides of the limits: 63 and 64, 99 and 100, 163 and 164.
    const std::vector<std::pair<const char*, const char*>> channels = {
        {"3", "103"},  {"0", "100"},   {"63", "163"},  {"64", "100"},  {"70", "100"},
        {"99", "100"}, {"105", "105"}, {"163", "163"}, {"164", "100"}, {"-5", "100"},
        {" 7", "107"}, {"12x", "112"}, {"x", "100"},   {"", "100"},    {"100:103", "100"},
    };
    std::vector<OpCase> cases;
    // The expected command is built once from the channel and used both as the key of the scripted
    // reply and as the expected call. A wrongly normalised channel therefore shows up in the
    // recorded calls.
    for (const auto& [chan, sent] : channels)
        cases.push_back({std::string("GetInputGain ") + chan,
                         gain(chan),
                         {{std::string("str[100] INP:GAIN? (@") + sent + ")", "8"}},
                         {std::string("str[100] INP:GAIN? (@") + sent + ")"},
                         "8"});
    RunCases(cases);
}

// Setters put the channel text into the list as given, so "100:107" stays a range, while the
// queries normalise a single channel, as with "5" sent as 105. Values are passed on as text; only
// SetInputLow changes its value, turning "  wvol " into WVOL. Replies come back as text too:
// "+2.0E+00" is not converted to a number.
TEST_F(LiveInstrTest, InputSettings) {
    // The fields of a case are its name, the operation, the scripted replies, the calls expected
    // in order and the expected result. The number in str[...] is part of the compared call, so
    // changing the size an operation asks for breaks its case even when the reply stays the same.
    RunCases({
        {"SetInputGain",
         Void([](CInstrObj& i) { i.SetInputGain("100:107", "64"); }),
         {},
         {"cmd INP:GAIN 64,(@100:107)"},
         ""},
        {"SetInputFilterFreq",
         Void([](CInstrObj& i) { i.SetInputFilterFreq("100", "2"); }),
         {},
         {"cmd INP:FILT:LPAS:FREQ 2,(@100)"},
         ""},
        {"GetInputFilterFreq",
         [](CInstrObj& i) { return Show(i.GetInputFilterFreq("5")); },
         {{"str[100] INP:FILT:LPAS:FREQ? (@105)", "+2.0E+00"}},
         {"str[100] INP:FILT:LPAS:FREQ? (@105)"},
         "+2.0E+00"},
        {"SetInputFilterState",
         Void([](CInstrObj& i) { i.SetInputFilterState("100", "ON"); }),
         {},
         {"cmd INP:FILT:STATE ON,(@100)"},
         ""},
        {"GetInputFilterState",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetInputFilterState("101", buf); }),
         {{"str[256] INP:FILT? (@101)", "1"}},
         {"str[256] INP:FILT? (@101)"},
         "1"},
        {"SetInputLow upper-cased and trimmed",
         Void([](CInstrObj& i) { i.SetInputLow("100", "  wvol "); }),
         {},
         {"cmd INP:LOW WVOL,(@100)"},
         ""},
        {"GetInputLow",
         [](CInstrObj& i) { return Show(i.GetInputLow("163")); },
         {{"str[100] INP:LOW? (@163)", "FLO"}},
         {"str[100] INP:LOW? (@163)"},
         "FLO"},
        {"SetInputPolarity",
         Void([](CInstrObj& i) { i.SetInputPolarity("100", "INV"); }),
         {},
         {"cmd INP:POL INV,(@100)"},
         ""},
        {"GetInputPolarity",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetInputPolarity("100", buf); }),
         {{"str[256] INP:POL? (@100)", "NORM"}},
         {"str[256] INP:POL? (@100)"},
         "NORM"},
        {"GetInputPolarity long reply is cut",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetInputPolarity("100", buf); }),
         {{"str[256] INP:POL? (@100)", std::string(400, 'p')}},
         {"str[256] INP:POL? (@100)"},
         std::string(255, 'p')},
        {"SetDebounceTime",
         Void([](CInstrObj& i) { i.SetDebounceTime("100", 0.0125); }),
         {},
         {"cmd INP:DEB:TIME 0.0125,(@100)"},
         ""},
        {"GetThresholdLevel",
         [](CInstrObj& i) { return Show(i.GetThresholdLevel("100")); },
         {{"str[256] INP:THR:LEV? (@100)", "TTL"}},
         {"str[256] INP:THR:LEV? (@100)"},
         "TTL"},
    });
}

TEST_F(LiveInstrTest, OutputSettings) {
    // Builds a case for one reply of the current query and leaves its result empty. The loop at
    // the end of the test has to fill the result in before the case is added.
    const auto currAmpl = [](const char* reply) {
        return OpCase{std::string("GetOutputCurrAmpl ") + reply,
                      [](CInstrObj& i) { return Show(i.GetOutputCurrAmpl("2")); },
                      {{"real OUTP:CURR:AMPL? (@102)", reply}},
                      {"real OUTP:CURR:AMPL? (@102)"},
                      ""};
    };
    // Not const, because the current amplitude cases are appended below and everything then runs
    // in one go.
    std::vector<OpCase> cases = {
        {"SetOutputVoltAmpl",
         Void([](CInstrObj& i) { i.SetOutputVoltAmpl("108", "5"); }),
         {},
         {"cmd OUTP:VOLT:AMPL 5,(@108)"},
         ""},
        {"GetOutputVoltAmpl",
         [](CInstrObj& i) { return Show(i.GetOutputVoltAmpl("8")); },
         {{"str[100] OUTP:VOLT:AMPL? (@108)", "5"}},
         {"str[100] OUTP:VOLT:AMPL? (@108)"},
         "5"},
        {"SetOutputCurrAmpl upper-cased and trimmed",
         Void([](CInstrObj& i) { i.SetOutputCurrAmpl("108", " min "); }),
         {},
         {"cmd OUTP:CURR:AMPL MIN,(@108)"},
         ""},
        {"SetOutputCurrState upper-cased and trimmed",
         Void([](CInstrObj& i) { i.SetOutputCurrState("108", "on "); }),
         {},
         {"cmd OUTP:CURR ON,(@108)"},
         ""},
        {"GetOutputCurrState on is 0",
         [](CInstrObj& i) { return Show(i.GetOutputCurrState("3")); },
         {{"int OUTP:CURR:STATE? (@103)", "1"}},
         {"int OUTP:CURR:STATE? (@103)"},
         "0"},
        {"GetOutputCurrState off is 1",
         [](CInstrObj& i) { return Show(i.GetOutputCurrState("3")); },
         {{"int OUTP:CURR:STATE? (@103)", "0"}},
         {"int OUTP:CURR:STATE? (@103)"},
         "1"},
        {"SetOutputPolarity",
         Void([](CInstrObj& i) { i.SetOutputPolarity("100", "NORM"); }),
         {},
         {"cmd OUTP:POL NORM,(@100)"},
         ""},
        {"GetOutputPolarity",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetOutputPolarity("100", buf); }),
         {{"str[256] OUTP:POL? (@100)", "INV"}},
         {"str[256] OUTP:POL? (@100)"},
         "INV"},
        {"SetOutputType",
         Void([](CInstrObj& i) { i.SetOutputType("100", "ACT"); }),
         {},
         {"cmd OUTP:TYPE ACT,(@100)"},
         ""},
        {"GetOutputType",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetOutputType("100", buf); }),
         {{"str[256] OUTP:TYPE? (@100)", "PASS"}},
         {"str[256] OUTP:TYPE? (@100)"},
         "PASS"},
        {"SetOutputTtlTrig",
         Void([](CInstrObj& i) { i.SetOutputTtlTrig(3, "ON"); }),
         {},
         {"cmd OUTP:TTLT3 ON"},
         ""},
        {"GetOutputTtlTrig",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetOutputTtlTrig(7, buf); }),
         {{"str[256] OUTP:TTLT7?", "0"}},
         {"str[256] OUTP:TTLT7?"},
         "0"},
        {"SetTtlTrigSource",
         Void([](CInstrObj& i) { i.SetTtlTrigSource("TRIG"); }),
         {},
         {"cmd OUTP:TTLT:SOUR TRIG"},
         ""},
        {"GetTtlTrigSource keeps the trailing blank",
         IntoBuffer([](CInstrObj& i, char* buf) { i.GetTtlTrigSource(buf); }),
         {{"str[256] OUTP:TTLT:SOUR? ", "FTR"}},
         {"str[256] OUTP:TTLT:SOUR? "},
         "FTR"},
    };
    // 30 microamperes is the minimum; within a microampere still counts.
    for (const auto& [reply, result] :
         std::vector<std::pair<const char*, const char*>>{{"0.00003", "0"},
                                                          {"3.09E-5", "0"},
                                                          {"2.91E-5", "0"},
                                                          {"3.2E-5", "1"},
                                                          {"0.0002", "1"},
                                                          {"0", "1"}}) {
        // The result is 0 at the minimum and 1 for any other current. 3.09E-5 and 2.91E-5 lie 0.9
        // microampere from 3E-5 and count as the minimum, while 3.2E-5 is 2 microamperes away and
        // does not. A reply of 0 is 30 microamperes off and also gives 1, so a result of 0 never
        // stands for a current of zero.
        OpCase c = currAmpl(reply);
        c.result = result;
        cases.push_back(c);
    }
    RunCases(cases);
}

// The excitation is turned into a number before it is sent; the other strain settings pass their
// text on. The value 0.01 is replaced by 0.01001, and since the number is compared and not the
// text, " 1E-2" is replaced as well. 0.010001 is already different enough to stay, and "MAX" holds
// no number and is sent as 0.
TEST_F(LiveInstrTest, Strain) {
    // The queries here use channel 100, which normalisation leaves alone, so these rows fix only
    // the command words and the order of value and channel list.
    RunCases({
        {"SetStrainGageFactor",
         Void([](CInstrObj& i) { i.SetStrainGageFactor("100", "2.1"); }),
         {},
         {"cmd SENS:STR:GFAC 2.1,(@100)"},
         ""},
        {"GetStrainGageFactor",
         [](CInstrObj& i) { return Show(i.GetStrainGageFactor("100")); },
         {{"str[256] SENS:STR:GFAC? (@100)", "2.1"}},
         {"str[256] SENS:STR:GFAC? (@100)"},
         "2.1"},
        {"SetStrainExcitation 0.01 is sent as 0.01001",
         Void([](CInstrObj& i) { i.SetStrainExcitation("100", "0.01"); }),
         {},
         {"cmd SENS:STR:EXC 0.01001,(@100)"},
         ""},
        {"SetStrainExcitation 1E-2 is 0.01 too",
         Void([](CInstrObj& i) { i.SetStrainExcitation("100", " 1E-2"); }),
         {},
         {"cmd SENS:STR:EXC 0.01001,(@100)"},
         ""},
        {"SetStrainExcitation 3.9",
         Void([](CInstrObj& i) { i.SetStrainExcitation("100", "3.9"); }),
         {},
         {"cmd SENS:STR:EXC 3.9,(@100)"},
         ""},
        {"SetStrainExcitation 0.010001 unchanged",
         Void([](CInstrObj& i) { i.SetStrainExcitation("100", "0.010001"); }),
         {},
         {"cmd SENS:STR:EXC 0.010001,(@100)"},
         ""},
        {"SetStrainExcitation no number is 0",
         Void([](CInstrObj& i) { i.SetStrainExcitation("100", "MAX"); }),
         {},
         {"cmd SENS:STR:EXC 0,(@100)"},
         ""},
        {"GetStrainExcitation",
         [](CInstrObj& i) { return Show(i.GetStrainExcitation("100")); },
         {{"str[256] SENS:STR:EXC? (@100)", "3.9"}},
         {"str[256] SENS:STR:EXC? (@100)"},
         "3.9"},
        {"SetStrainPoisson",
         Void([](CInstrObj& i) { i.SetStrainPoisson("100", "0.3"); }),
         {},
         {"cmd SENS:STR:POIS 0.3,(@100)"},
         ""},
        {"GetStrainPoisson",
         [](CInstrObj& i) { return Show(i.GetStrainPoisson("100")); },
         {{"str[256] SENS:STR:POIS? (@100)", "0.3"}},
         {"str[256] SENS:STR:POIS? (@100)"},
         "0.3"},
        {"SetStrainUnstrained",
         Void([](CInstrObj& i) { i.SetStrainUnstrained("100", "0.001"); }),
         {},
         {"cmd SENS:STR:UNST 0.001,(@100)"},
         ""},
    });
}

// For voltage, resistance, strain and temperature the range is optional: AUTO drops it together
// with its comma, and any other text goes in just before the channel list. The comparison is
// exact, so "auto" in lower case is sent as if it were a range.
TEST_F(LiveInstrTest, SenseFunctionsAndReferences) {
    // The sensor text alone decides the transducer type in the command. 85 and 92 give RTD, 2250,
    // 5000 and 10000 give THER, and whatever else is passed gives TC. That includes a number that
    // is not listed: 86 is sent as TC,86 and is not refused.
    const auto temp = [](const char* sensor, const char* range) {
        // The capture has to be by copy. The parameters of temp no longer exist when the case
        // runs, so a capture by reference would read dead variables.
        return Void([=](CInstrObj& i) { i.SetFuncTemperature("100:103", sensor, range); });
    };
    // SetSenseFunction maps 1 to FREQ and 2 to TOT, and the row with 0 shows the fallback to COND.
    // SetRefChannel sends its arguments in reverse: called with "101:107" and "100", it puts
    // (@100) first and (@101:107) second.
    RunCases({
        {"SetFuncVoltage AUTO left out",
         Void([](CInstrObj& i) { i.SetFuncVoltage("100", "AUTO"); }),
         {},
         {"cmd FUNC:VOLT (@100)"},
         ""},
        {"SetFuncVoltage auto is exact",
         Void([](CInstrObj& i) { i.SetFuncVoltage("100", "auto"); }),
         {},
         {"cmd FUNC:VOLT auto,(@100)"},
         ""},
        {"SetFuncVoltage range",
         Void([](CInstrObj& i) { i.SetFuncVoltage("100", "16"); }),
         {},
         {"cmd FUNC:VOLT 16,(@100)"},
         ""},
        {"SetFuncResistance AUTO",
         Void([](CInstrObj& i) { i.SetFuncResistance("100", "30E-6", "AUTO"); }),
         {},
         {"cmd SENS:FUNC:RES 30E-6,(@100)"},
         ""},
        {"SetFuncResistance range",
         Void([](CInstrObj& i) { i.SetFuncResistance("100", "1E-3", "4"); }),
         {},
         {"cmd SENS:FUNC:RES 1E-3,4,(@100)"},
         ""},
        {"SetFuncStrain AUTO",
         Void([](CInstrObj& i) { i.SetFuncStrain("100", "FBEN", "AUTO"); }),
         {},
         {"cmd SENS:FUNC:STRAIN:FBEN (@100)"},
         ""},
        {"SetFuncStrain range",
         Void([](CInstrObj& i) { i.SetFuncStrain("100", "HBEN", ".0625"); }),
         {},
         {"cmd SENS:FUNC:STRAIN:HBEN .0625,(@100)"},
         ""},
        {"SetFuncTemperature RTD 85",
         temp("85", "AUTO"),
         {},
         {"cmd SENS:FUNC:TEMP RTD,85,(@100:103)"},
         ""},
        {"SetFuncTemperature RTD 92",
         temp("92", "AUTO"),
         {},
         {"cmd SENS:FUNC:TEMP RTD,92,(@100:103)"},
         ""},
        {"SetFuncTemperature thermistor 2250",
         temp("2250", "AUTO"),
         {},
         {"cmd SENS:FUNC:TEMP THER,2250,(@100:103)"},
         ""},
        {"SetFuncTemperature thermistor 5000",
         temp("5000", "AUTO"),
         {},
         {"cmd SENS:FUNC:TEMP THER,5000,(@100:103)"},
         ""},
        {"SetFuncTemperature thermistor 10000",
         temp("10000", "1"),
         {},
         {"cmd SENS:FUNC:TEMP THER,10000,1,(@100:103)"},
         ""},
        {"SetFuncTemperature thermocouple J",
         temp("J", "4"),
         {},
         {"cmd SENS:FUNC:TEMP TC,J,4,(@100:103)"},
         ""},
        {"SetFuncTemperature other number is TC",
         temp("86", "AUTO"),
         {},
         {"cmd SENS:FUNC:TEMP TC,86,(@100:103)"},
         ""},
        {"SetSenseFunction frequency",
         Void([](CInstrObj& i) { i.SetSenseFunction("100", 1); }),
         {},
         {"cmd SENS:FUNC:FREQ (@100)"},
         ""},
        {"SetSenseFunction totalize",
         Void([](CInstrObj& i) { i.SetSenseFunction("100", 2); }),
         {},
         {"cmd SENS:FUNC:TOT (@100)"},
         ""},
        {"SetSenseFunction other",
         Void([](CInstrObj& i) { i.SetSenseFunction("100", 0); }),
         {},
         {"cmd SENS:FUNC:COND (@100)"},
         ""},
        {"SetFreqAperture",
         Void([](CInstrObj& i) { i.SetFreqAperture("100", "0.1"); }),
         {},
         {"cmd SENS:FREQ:APER 0.1,(@100)"},
         ""},
        {"SetTotalizerResetMode",
         Void([](CInstrObj& i) { i.SetTotalizerResetMode("100", "INIT"); }),
         {},
         {"cmd SENS:TOT:RES:MODE INIT,(@100)"},
         ""},
        {"SetRefTemperature",
         Void([](CInstrObj& i) { i.SetRefTemperature("25"); }),
         {},
         {"cmd SENS:REF:TEMP 25"},
         ""},
        {"SetRefChannel reference first",
         Void([](CInstrObj& i) { i.SetRefChannel("101:107", "100"); }),
         {},
         {"cmd SENS:REF:CHAN (@100),(@101:107)"},
         ""},
        {"SetReference",
         Void([](CInstrObj& i) { i.SetReference("100", "RTD", "92", "1"); }),
         {},
         {"cmd SENS:REF RTD,92,1,(@100)"},
         ""},
    });
}

// The cumulative limits arrive as one comma-separated text and are stored in four 16-bit values.
// Missing, empty or non-numeric fields become 0, and fields after the fourth are dropped.
TEST_F(LiveInstrTest, Limits) {
    // Runs the query on a record of its own and turns the four values into one text, so the result
    // can be compared like any other reply.
    const auto cumulative = [](CInstrObj& i) {
        CumulativeLimits record;
        // The values start at 99, so a field the operation fails to write cannot pass as the 0
        // that short replies such as "5,6" call for.
        for (int16_t& v : record.values) v = 99;
        // The operation has to return the very record it was given. For any other pointer the text
        // returned here matches no expected result, and the case fails.
        if (i.GetCumulativeLimits(&record) != &record) return std::string("<other record>");
        std::string text;
        // The blank goes in front of a value only once the text has content, which keeps the
        // result free of a leading or trailing blank.
        for (int16_t v : record.values) text += (text.empty() ? "" : " ") + std::to_string(v);
        return text;
    };
    // The last row shows numbers outside the 16-bit range wrapping round instead of stopping at
    // the limit: 70000 - 65536 = 4464 and -40000 + 65536 = 25536. 32767 and -32768 just fit and
    // stay as they are. In "x,,9,y" the 9 keeps its third place, because the empty field before it
    // still counts.
    const std::vector<std::pair<const char*, const char*>> replies = {
        {"1,0,-2,3", "1 0 -2 3"},
        {"5,6", "5 6 0 0"},
        {"", "0 0 0 0"},
        {"7", "7 0 0 0"},
        {" 1, 2, 3, 4,5", "1 2 3 4"},
        {"x,,9,y", "0 0 9 0"},
        {"70000,-40000,32767,-32768", "4464 25536 32767 -32768"},
    };
    // The limit values are doubles, so their text form is part of what is checked. 1e6 has to
    // appear as 1e+06; a fixed notation such as 1000000.000000 would not match.
    std::vector<OpCase> cases = {
        {"SetLimitLowData",
         Void([](CInstrObj& i) { i.SetLimitLowData("100", -1.5); }),
         {},
         {"cmd CALC:LIM:LOW:DATA -1.5,(@100)"},
         ""},
        {"SetLimitUpperData",
         Void([](CInstrObj& i) { i.SetLimitUpperData("100", 1e6); }),
         {},
         {"cmd CALC:LIM:UPP:DATA 1e+06,(@100)"},
         ""},
        {"SetLimitOn",
         Void([](CInstrObj& i) { i.SetLimitOn("100:103"); }),
         {},
         {"cmd CALC:LIM ON,(@100:103)"},
         ""},
        {"SetLimitLowOn",
         Void([](CInstrObj& i) { i.SetLimitLowOn("100"); }),
         {},
         {"cmd CALC:LIM:LOW:STAT ON,(@100)"},
         ""},
        {"SetLimitUpperOn",
         Void([](CInstrObj& i) { i.SetLimitUpperOn("100"); }),
         {},
         {"cmd CALC:LIM:UPP:STAT ON,(@100)"},
         ""},
    };
    // This query takes no channel, so all these cases share one call and differ only in the reply
    // and the values read from it.
    for (const auto& [reply, result] : replies)
        cases.push_back({std::string("GetCumulativeLimits ") + reply,
                         cumulative,
                         {{"str[256] CALC:CLIM:FLIM:CUM?", reply}},
                         {"str[256] CALC:CLIM:FLIM:CUM?"},
                         result});
    RunCases(cases);
}

// SetSourceFunction makes the shape part of the command word, so PULSE gives SOUR:FUNC:PULSE
// followed by a blank and the channel list. The other commands send a value, a comma and then the
// list.
TEST_F(LiveInstrTest, SourceChannels) {
    // Period and width are passed as text and keep their spelling: "1E-3" is sent as 1E-3 and not
    // reformatted as the double limits are.
    RunCases({
        {"SetSourceFunction",
         Void([](CInstrObj& i) { i.SetSourceFunction("104", "PULSE"); }),
         {},
         {"cmd SOUR:FUNC:PULSE (@104)"},
         ""},
        {"SetSourceFm",
         Void([](CInstrObj& i) { i.SetSourceFm("104", "ON"); }),
         {},
         {"cmd SOUR:FM ON,(@104)"},
         ""},
        {"SetSourcePulm",
         Void([](CInstrObj& i) { i.SetSourcePulm("104", "OFF"); }),
         {},
         {"cmd SOUR:PULM OFF,(@104)"},
         ""},
        {"SetPulsePeriod",
         Void([](CInstrObj& i) { i.SetPulsePeriod("104", "1E-3"); }),
         {},
         {"cmd SOUR:PULS:PER 1E-3,(@104)"},
         ""},
        {"SetPulseWidth",
         Void([](CInstrObj& i) { i.SetPulseWidth("104", "5E-4"); }),
         {},
         {"cmd SOUR:PULS:WID 5E-4,(@104)"},
         ""},
    });
}
