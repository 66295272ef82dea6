// The simulated instrument's model without a socket: headers, parameters,
// errors, the measurement model and the framing of received bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "command_table.h"
#include "ieee_block.h"
#include "instrument_model.h"
#include "line_framer.h"

namespace {

// text repeated count times, joined by separator.
std::string Repeat(const std::string& text, size_t count, const std::string& separator) {
    std::string all;
    for (size_t i = 0; i < count; ++i) all += (i ? separator : "") + text;
    return all;
}

class SimModelTest : public ::testing::Test {
protected:
    std::string Ask(const std::string& message) {
        MessageResult r = model_.Execute(message, now_);
        return r.hasResponse ? r.response : "<none>";
    }
    std::string NextError() { return Ask("SYST:ERR?"); }

    SimOptions options_;
    InstrumentModel model_{options_};
    InstrumentModel::Clock::time_point now_ = InstrumentModel::Clock::now();  // moved on by hand
};

TEST_F(SimModelTest, HeadersTakeShortAndLongFormsInAnyCase) {
    struct Case {
        std::string message;
        std::string response;
    };
    const std::vector<Case> cases = {
        {"*IDN?", "MARROWAY-KELTIC,K5830,SIM5830,A.01.02"},
        {"TRIG:TIM 0.5;:TRIG:TIMER?", "0.5"},
        {"trigger:timer:period 0.25;:TRIG:TIM?", "0.25"},
        {"TRIG:SOUR TIMER;SOUR?", "TIM"},  // long form in, short form out; path kept
        {"TRIG:SOUR ttlt3;:trig:sour?", "TTLT3"},
        {"TRIG:TIM:MODE SYNC;MODE?", "SYNC"},
        {"TRIG:COUNT 25;TRIG:COUN?", "25"},
        {"TRIG:COUNT INF;TRIG:COUNT?", "0"},  // the infinite count reads as 0
        {"TRIG:COUNT 65535;TRIG:COUNT?", "65535"},
        {"TRIG:TIM 0.0001;TRIG:TIM?", "0.0001"},  // 0.1 ms to 6553.6 ms
        {"TRIG:TIM 6.5536;TRIG:TIM?", "6.5536"},
        {"ARM:SOUR TTLT7;ARM:SOUR?", "TTLT7"},
        {"ARM:SOUR external;ARM:SOUR?", "EXT"},
        {"INP:FILT:STATE ON,(@100,102);INP:FILT? (@100:102)", "1,0,1"},
        {"INP:FILT:LPAS:FREQ 100,(@101);INPUT:FILTER:FREQUENCY? (@101)", "100"},
        {"OUTP:CURR ON,(@103);OUTP:CURR:STATE? (@103)", "1"},
        {"OUTP:TYPE ACTIVE,(@104);OUTP:TYPE? (@104)", "ACT"},
        {"SENS:FUNC:TEMP RTD,85,(@100:103);FUNC? (@103)", "TEMP RTD,85"},
        {"SENS:FUNC:STRAIN:Q350 16,(@105);:SENS:FUNC? (@105)", "Q350 16"},
        {"FUNC:VOLT (@106);:FUNC? (@106:107)", "VOLT,VOLT"},
        {"OUTP:TTLT3 ON;:OUTP:TTLT3?", "1"},
        {"OUTP:TTLT005 ON;:OUTP:TTLT5?", "1"},  // one line, however its number is written
        {"OUTP:TTLT:SOUR FTR;:OUTP:TTLT:SOUR? ", "FTR"},
        {"ROUT:SEQ:DEF (@100:107,110);ROUT:SEQ:DEF? AIN", "(@100:107,110)"},
        {"ROUT:SEQ:DEF? LIST1,CHAN", "100,101,102,103,104,105,106,107,110"},
        {"SYST:CTYP? (@124)", "MARROWAY-KELTIC,K5834 8-channel voltage output,0"},
        {"SYST:CTYP? (@163)", "EMPTY"},
        {"ALG:DEF 'ALG1','O1 = I100 * gain;';:ALG:SCALAR 'ALG1','GAIN',2.5;:ALG:SCAL? "
         "'alg1','gain'",
         "2.5"},
        {"*STB?;SYST:ERR?", "0;0,\"No error\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ask(c.message), c.response) << c.message;
        EXPECT_EQ(NextError(), "0,\"No error\"") << c.message;
    }
}

TEST_F(SimModelTest, BadInputQueuesTheRightError) {
    struct Case {
        std::string message;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"NO:SUCH:THING 1", "-113,\"Undefined header\""},
        {"*IDN", "-113,\"Undefined header\""},  // a query-only header as a command
        {"TRIG:COUNT 70000", "-222,\"Data out of range\""},
        {"TRIG:COUNT many", "-224,\"Illegal parameter value\""},
        {"TRIG:COUNT -1", "-222,\"Data out of range\""},
        {"TRIG:TIM 0.00005", "-222,\"Data out of range\""},
        {"TRIG:TIM 6.6", "-222,\"Data out of range\""},
        {"TRIG:TIM:MODE SOON", "-224,\"Illegal parameter value\""},
        {"ARM:SOUR TIM", "-224,\"Illegal parameter value\""},  // the timer is no arm source
        {"ARM:SOUR TTLT8", "-224,\"Illegal parameter value; trigger lines are 0 to 7\""},
        {"TRIG:SOUR SOMETIMES", "-224,\"Illegal parameter value\""},
        {"TRIG:SOUR TTLT9", "-224,\"Illegal parameter value; trigger lines are 0 to 7\""},
        {"OUTP:TTLT8 ON", "-113,\"Undefined header; trigger lines are 0 to 7\""},
        {"OUTP:TTLT4294967299 ON", "-113,\"Undefined header; trigger lines are 0 to 7\""},
        {"INP:GAIN 8,(@99)", "-222,\"Data out of range; channel list expected\""},
        {"INP:GAIN 8", "-109,\"Missing parameter\""},
        {"TRIG:IMM", "-211,\"Trigger ignored\""},
        {"FORM REAL,32", "-224,\"Illegal parameter value; only 64-bit reals\""},
        {"ALG:SCAL? 'NONE','X'", "-224,\"Illegal parameter value; no algorithm NONE\""},
        {"ALG:SCAL 'NONE','X',1", "-224,\"Illegal parameter value; no algorithm NONE\""},
        {"ALG:ARR 'NONE','X',1", "-224,\"Illegal parameter value; no algorithm NONE\""},
        {"TRIG:SOUR 'open", "-150,\"String data error\""},
    };
    for (const auto& c : cases) {
        Ask(c.message);
        EXPECT_EQ(NextError(), c.error) << c.message;
        EXPECT_EQ(NextError(), "0,\"No error\"") << c.message;
    }
    Ask("NO:SUCH");
    EXPECT_EQ(Ask("*STB?"), "4");    // the error-available bit
    EXPECT_EQ(Ask("NO:SUCH?"), "");  // a failed query still answers, empty
}

// Numeric parameters take a unit suffix with its multiplier (any case, with
// or without a blank) and keep the ranges the panels show for them.
TEST_F(SimModelTest, NumbersTakeTheirUnitsSuffixWithAMultiplier) {
    struct Case {
        std::string set;
        std::string query;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"SOUR:PULS:PER 100 US,(@100)", "SOUR:PULS:PER? (@100)", "0.0001"},
        {"SOUR:PULS:PER 25e-6,(@100)", "SOUR:PULS:PER? (@100)", "2.5e-05"},
        {"SOUR:PULS:PER 7.8125 MS,(@100)", "SOUR:PULS:PER? (@100)", "0.0078125"},
        {"SOUR:PULS:PER 0.025e-3 s,(@100)", "SOUR:PULS:PER? (@100)", "2.5e-05"},
        {"SOUR:PULS:WID 7.87e-6,(@100)", "SOUR:PULS:WID? (@100)", "7.87e-06"},
        {"SOUR:PULS:WID 7.8125MS,(@100)", "SOUR:PULS:WID? (@100)", "0.0078125"},
        {"SAMP:TIM 1 MS", "SAMP:TIM?", "0.001"},
        {"SAMP:TIM 16.3825e-3", "SAMP:TIM?", "0.0163825"},
        {"SAMP:TIM 10 us", "SAMP:TIM?", "1e-05"},
        {"TRIG:TIM 0.1 MS", "TRIG:TIM?", "0.0001"},  // both ends exactly, however written
        {"TRIG:TIM 6553.6ms", "TRIG:TIM?", "6.5536"},
        {"INP:FILT:FREQ 2 KHZ,(@101)", "INP:FILT:FREQ? (@101)", "2000"},
        {"INP:FILT:FREQ 0.002 MHZ,(@101)", "INP:FILT:FREQ? (@101)", "2000"},  // MHZ is mega
        {"INP:FILT:FREQ 0.000002 MAHZ,(@101)", "INP:FILT:FREQ? (@101)", "2"},
        {"INP:FILT:FREQ 100 Hz,(@101)", "INP:FILT:FREQ? (@101)", "100"},
        {"INP:DEB:TIME 150 US,(@102)", "INP:DEB:TIME? (@102)", "0.00015"},
        {"OUTP:VOLT:AMPL 5000 MV,(@103)", "OUTP:VOLT:AMPL? (@103)", "5"},
        {"OUTP:VOLT:AMPL -16 V,(@103)", "OUTP:VOLT:AMPL? (@103)", "-16"},
        {"OUTP:CURR:AMPL 30 UA,(@103)", "OUTP:CURR:AMPL? (@103)", "3e-05"},
        {"OUTP:CURR:AMPL 0.488 MA,(@103)", "OUTP:CURR:AMPL? (@103)", "0.000488"},  // milliampere
        {"SENS:STR:EXC 10 MV,(@104)", "SENS:STR:EXC? (@104)", "0.01"},
        {"SENS:STR:EXC 99,(@104)", "SENS:STR:EXC? (@104)", "99"},
        {"SENS:STR:UNST -16 V,(@104)", "SENS:STR:UNST? (@104)", "-16"},
        {"SENS:STR:UNST 5 mv,(@104)", "SENS:STR:UNST? (@104)", "0.005"},
        {"SENS:STR:POIS 0.1,(@104)", "SENS:STR:POIS? (@104)", "0.1"},
        {"SENS:FREQ:APER 1 S,(@105)", "SENS:FREQ:APER? (@105)", "1"},
        {"SENS:FREQ:APER 1 MS,(@105)", "SENS:FREQ:APER? (@105)", "0.001"},
        {"SENS:REF:TEMP 25 CEL", "SENS:REF:TEMP?", "25"},
        {"INP:THR:LEV 5 MV,(@106)", "INP:THR:LEV? (@106)", "0.005"},
    };
    for (const auto& c : cases) {
        Ask(c.set);
        EXPECT_EQ(NextError(), "0,\"No error\"") << c.set;
        EXPECT_EQ(Ask(c.query), c.reply) << c.set;
    }
}

TEST_F(SimModelTest, NumbersOutOfRangeOrInAnotherUnitAreRefused) {
    struct Case {
        std::string message;
        std::string error;
    };
    const std::string outOfRange = "-222,\"Data out of range\"";
    const std::string invalidSuffix = "-131,\"Invalid suffix\"";
    const std::string noSuffix = "-138,\"Suffix not allowed\"";
    const std::string illegal = "-224,\"Illegal parameter value\"";
    const std::vector<Case> cases = {
        {"SOUR:PULS:PER 24 US,(@100)", outOfRange},
        {"SOUR:PULS:PER 7.9 MS,(@100)", outOfRange},
        {"SOUR:PULS:PER 0.5,(@100)", outOfRange},
        {"SOUR:PULS:WID 7.8 US,(@100)", outOfRange},
        {"SOUR:PULS:WID 8 MS,(@100)", outOfRange},
        {"SAMP:TIM 17 MS", outOfRange},
        {"SAMP:TIM 9 US", outOfRange},
        {"TRIG:TIM 0.09 MS", outOfRange},
        {"INP:FILT:FREQ 2 MHZ,(@101)", outOfRange},
        {"INP:FILT:FREQ 1 HZ,(@101)", outOfRange},
        {"OUTP:CURR:AMPL 1 MAA,(@103)", outOfRange},  // megaampere
        {"SENS:STR:EXC 5 MV,(@104)", outOfRange},
        {"SENS:STR:EXC 100,(@104)", outOfRange},
        {"SENS:STR:POIS 0.05,(@104)", outOfRange},
        {"SENS:STR:UNST 17,(@104)", outOfRange},
        {"SENS:FREQ:APER 2,(@105)", outOfRange},
        {"SENS:REF:TEMP 127 CEL", outOfRange},
        {"SOUR:PULS:PER 100 UV,(@100)", invalidSuffix},  // a voltage for a time
        {"INP:FILT:FREQ 2 KS,(@101)", invalidSuffix},
        {"OUTP:VOLT:AMPL 5 MA,(@103)", invalidSuffix},
        {"SENS:REF:TEMP 300 K", invalidSuffix},  // a multiplier alone
        {"SOUR:PULS:PER 100 QS,(@100)", invalidSuffix},
        {"INP:GAIN 8 V,(@101)", noSuffix},  // a gain has no unit
        {"TRIG:COUNT 2 KHZ", noSuffix},
        {"SENS:STR:POIS 0.3 V,(@104)", noSuffix},
        {"SOUR:PULS:PER 1 M S,(@100)", illegal},
        {"SOUR:PULS:PER 1.5.3,(@100)", illegal},
        {"SOUR:PULS:PER MS,(@100)", illegal},
        {"SOUR:PULS:PER -,(@100)", illegal},
    };
    for (const auto& c : cases) {
        Ask(c.message);
        EXPECT_EQ(NextError(), c.error) << c.message;
        EXPECT_EQ(NextError(), "0,\"No error\"") << c.message;
    }
}

TEST_F(SimModelTest, AlgorithmSourceTravelsInABlock) {
    const std::string source = "/**/ if (first_loop) O1 = 0;\n O1 = I100;\n";
    std::string message = "ALG:DEF 'ALG1',";
    ieee_block::AppendBytes(source, &message);
    Ask(message);
    EXPECT_EQ(NextError(), "0,\"No error\"");
    std::string expected;
    ieee_block::AppendBytes(source, &expected);
    EXPECT_EQ(Ask("ALG:DEF? 'ALG1'"), expected);
    EXPECT_EQ(Ask("ALG:CAT?"), "'ALG1'");
}

TEST_F(SimModelTest, MeasurementFillsCvtAndFifoAndHonoursTriggers) {
    Ask("ROUT:SEQ:DEF (@100:103);TRIG:SOUR HOLD;TRIG:COUNT 2;INIT");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "16");
    Ask("TRIG:IMM");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "16");
    Ask("TRIG:IMM");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "0");
    EXPECT_EQ(Ask("SENS:DATA:FIFO:COUN?"), "8");
    Ask("FORM PACK, 64");
    std::string block = Ask("SENS:DATA:CVT? (@10:13)");
    std::vector<double> values;
    ASSERT_TRUE(ieee_block::DecodeReals(block.substr(4), &values));
    ASSERT_EQ(values.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(values[i], Measurement::Reading(100 + i, 2));
    Ask("FORM ASC");
    EXPECT_EQ(Ask("SENS:DATA:CVT? (@9,10)"), "9.910000E+37,2.000000E-03");

    // The timer: three scans 50 ms apart (the first at once), then the
    // measurement ends by itself.
    Ask("SENS:DATA:FIFO:RESET;TRIG:SOUR TIM;TRIG:TIM 0.05;TRIG:COUNT 3;INIT");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "16");
    now_ += std::chrono::milliseconds(70);
    EXPECT_EQ(Ask("SENS:DATA:FIFO:COUN?"), "8");  // two scans so far
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "16");
    now_ += std::chrono::milliseconds(40);
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "0");
    EXPECT_EQ(Ask("SENS:DATA:FIFO:COUN?"), "12");

    // ABORT ends a measurement that waits for ever.
    Ask("TRIG:SOUR EXT;INIT");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "16");
    Ask("INIT");
    EXPECT_EQ(NextError(), "-213,\"Init ignored\"");
    Ask("ABORT");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "0");
}

// Look-ups are remembered for the short headers programs repeat, not for
// every long header a client makes up.
TEST(SimCommandTable, LongHeadersAreLookedUpButNotKept) {
    CommandTable table;
    table.Add("OUTPut:TTLTrg#[:STATe]", nullptr, [](InstrumentModel&, ScpiCall&) {});
    std::vector<std::string> captures;
    for (int i = 0; i < 300; ++i) {
        std::string digits = std::string(10000 + i, '0') + "3";  // a new header every time
        ASSERT_NE(table.Find({"OUTP", "TTLT" + digits}, false, &captures), nullptr) << i;
        EXPECT_EQ(captures, std::vector<std::string>{digits});
        EXPECT_EQ(table.Find({"NO" + digits}, false, &captures), nullptr) << i;
    }
    ASSERT_NE(table.Find({"OUTP", "TTLT3", "STAT"}, false, &captures), nullptr);
    EXPECT_LE(table.RememberedBytes(), 64u);
}

// A short message must not build an unbounded reply, nor a short list
// parameter expand without bound: past the bound the unit fails with -223
// and answers empty, and nothing is lost (the FIFO keeps its readings).
TEST(SimBounds, RepliesAndListsPastTheirBoundFailWithTooMuchData) {
    SimOptions options;
    options.fifoCapacity = 2000000;
    InstrumentModel model(options);
    auto now = InstrumentModel::Clock::now();
    auto ask = [&](const std::string& message) { return model.Execute(message, now); };
    const std::string big(200000, 'x');  // 200 kB, well within a message
    ask("ALG:DEF 'BIG'," + ieee_block::Header(big.size()) + big);
    ask("SENS:FUNC:VOLT '" + big + "',(@100:163)");  // a long kept text on every channel
    ask("SIM:FIFO:FILL 2000000;FORM ASC");
    ASSERT_EQ(ask("SYST:ERR?").response, "0,\"No error\"");

    const std::string kReplyBound = "-223,\"Too much data; the reply would pass 16 MiB\"";
    const std::string kListBound = "-223,\"Too much data; a list takes at most 4096 entries\"";
    struct Case {
        std::string message;
        std::string error;  // what the error queue holds first afterwards
    };
    const std::vector<Case> cases = {
        {Repeat("ALG:DEF? 'BIG'", 10, ";"), "0,\"No error\""},  // 2 MB: answered
        {Repeat("ALG:DEF? 'BIG'", 100, ";"), kReplyBound},
        {"SENS:FUNC? (@100:163,100:135)", kReplyBound},  // 100 entries of 200 kB
        {"SENS:DATA:FIFO:ALL?", kReplyBound},            // 2 million readings as text
        {"SENS:DATA:FIFO:PART? 1500000", kReplyBound},
        {"SENS:DATA:CVT? (@" + Repeat("0:511", 8, ",") + ")", "0,\"No error\""},  // 4096
        {"SENS:DATA:CVT? (@" + Repeat("0:511", 9, ",") + ")", kListBound},
        {"SENS:DATA:CVT? (@" + Repeat("0:511", 2000, ",") + ")", kListBound},
        {"INP:GAIN? (@" + Repeat("100:163", 1000, ",") + ")", kListBound},
        {"INP:GAIN 8,(@" + Repeat("100:163", 1000, ",") + ")", kListBound},
    };
    for (const auto& c : cases) {
        MessageResult r = ask(c.message);
        EXPECT_TRUE(r.hasResponse || c.message.find('?') == std::string::npos)
            << c.message.substr(0, 40);
        EXPECT_LE(r.response.size(), InstrumentModel::kMaxReply) << c.message.substr(0, 40);
        EXPECT_EQ(ask("SYST:ERR?").response, c.error) << c.message.substr(0, 40);
        ask("*CLS");  // each unit past the bound queued its own error
    }
    EXPECT_EQ(ask("SENS:DATA:FIFO:COUN?").response, "2000000");  // the refused reads took none
    EXPECT_EQ(ask("SENS:DATA:FIFO:PART? 3").response, "1.000000E-03,1.001000E+00,2.001000E+00");
}

// The scan list holds an entry per CVT element from 10 on; a longer one is
// refused and the old list stays.
TEST_F(SimModelTest, TheScanListHoldsWhatTheCvtHolds) {
    const std::string full = Repeat("100:163", 7, ",") + ",100:153";  // 502 entries
    Ask("ROUT:SEQ:DEF (@" + full + ")");
    EXPECT_EQ(NextError(), "0,\"No error\"");
    std::string channels = Ask("ROUT:SEQ:DEF? LIST1,CHAN");
    EXPECT_EQ(std::count(channels.begin(), channels.end(), ',') + 1, 502);
    Ask("ROUT:SEQ:DEF (@" + full + ",100)");
    EXPECT_EQ(NextError(), "-223,\"Too much data; a scan list holds 502 entries\"");
    Ask("ROUT:SEQ:DEF LIST2,(@" + Repeat("100:163", 8, ",") + ")");
    EXPECT_EQ(NextError(), "-223,\"Too much data; a scan list holds 502 entries\"");
    EXPECT_EQ(Ask("ROUT:SEQ:DEF? LIST1,CHAN"), channels);
}

// After a long pause a running measurement catches up a bounded number of
// readings in the next message and jumps the rest, so every message stays
// cheap however long nobody asked.
TEST_F(SimModelTest, ALongPauseCostsTheNextMessageABoundedCatchUp) {
    Ask("ROUT:SEQ:DEF (@" + Repeat("100:163", 7, ",") + ",100:153);TRIG:COUNT 0;INIT");
    ASSERT_EQ(NextError(), "0,\"No error\"");
    for (auto pause : {std::chrono::milliseconds(50), std::chrono::milliseconds(3600000)}) {
        now_ += pause;
        uint64_t before = model_.measurement.ReadingCount();
        EXPECT_EQ(Ask("*IDN?").rfind("MARROWAY-KELTIC", 0), 0u);
        uint64_t taken = model_.measurement.ReadingCount() - before;
        EXPECT_GT(taken, 0u) << pause.count();
        EXPECT_LE(taken, Measurement::kMaxCatchUpReadings) << pause.count();
    }
    now_ += std::chrono::milliseconds(1);
    uint64_t before = model_.measurement.ReadingCount();
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "16");
    EXPECT_LE(model_.measurement.ReadingCount() - before, 2u * 502u);  // on time again
    Ask("ABORT");
    EXPECT_EQ(Ask("STAT:OPER:COND?"), "0");
}

// The algorithm memory holds a number of algorithms and a total size; what
// does not fit fails with -225 and changes nothing. "*RST" empties it.
TEST_F(SimModelTest, TheAlgorithmMemoryIsBoundedAndEmptiedByAReset) {
    const std::string kFull = "-225,\"Out of memory; the algorithm memory is full\"";
    for (size_t i = 1; i <= AlgorithmStore::kMaxAlgorithms; ++i)
        Ask("ALG:DEF 'A" + std::to_string(i) + "','/**/ x = " + std::to_string(i) + ";'");
    EXPECT_EQ(NextError(), "0,\"No error\"");
    struct Case {
        std::string message;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"ALG:DEF 'ONE_MORE','/**/ x = 0;'", kFull},
        {"ALG:SCAL 'NEVER','K',1", "-224,\"Illegal parameter value; no algorithm NEVER\""},
        {"ALG:DEF 'A1','/**/ x = 100;'", "0,\"No error\""},  // a replacement fits
        {"ALG:SCAL 'A1','K',1", "0,\"No error\""},
        {"ALG:DEL 'A2';:ALG:DEF 'ONE_MORE','/**/ x = 0;'", "0,\"No error\""},
        {"ALG:DEF 'A2','/**/ x = 0;'", kFull},
    };
    for (const auto& c : cases) {
        Ask(c.message);
        EXPECT_EQ(NextError(), c.error) << c.message;
    }
    EXPECT_EQ(Ask("ALG:DEF? 'A1'"), "#213/**/ x = 100;");
    EXPECT_EQ(Ask("ALG:SCAL? 'NEVER','K'"), "");
    EXPECT_EQ(NextError(), "-224,\"Illegal parameter value; no algorithm NEVER\"");

    // The size: arrays of 200 kB in one algorithm until the memory is full.
    std::vector<double> values(25000, 1.5);
    std::string block;
    ieee_block::AppendReals(values.data(), values.size(), &block);
    size_t taken = 0;
    for (size_t i = 0; i < 200; ++i) {
        Ask("ALG:ARR 'A1','X" + std::to_string(i) + "'," + block);
        std::string error = NextError();
        if (error == kFull) break;
        ASSERT_EQ(error, "0,\"No error\"") << i;
        ++taken;
    }
    EXPECT_LT(taken, 200u);
    EXPECT_LE(model_.algorithms.Bytes(), AlgorithmStore::kMaxBytes);
    EXPECT_GT(model_.algorithms.Bytes(), AlgorithmStore::kMaxBytes - block.size() - 256);

    Ask("*RST");
    EXPECT_EQ(Ask("ALG:CAT?"), "");
    EXPECT_EQ(model_.algorithms.Bytes(), 0u);
    Ask("ALG:DEF 'A1','/**/ x = 0;';:ALG:ARR 'A1','X0'," + block);  // the room is back
    EXPECT_EQ(NextError(), "0,\"No error\"");
}

TEST(SimFifo, OverflowSetsTheQuestionableBit) {
    SimOptions options;
    options.fifoCapacity = 10;
    InstrumentModel model(options);
    auto ask = [&model](const std::string& m) {
        return model.Execute(m, InstrumentModel::Clock::now()).response;
    };
    ask("ROUT:SEQ:DEF (@100:103);TRIG:SOUR HOLD;TRIG:COUNT 0;INIT;TRIG:IMM;TRIG:IMM");
    EXPECT_EQ(ask("STAT:QUES:COND?"), "0");
    ask("TRIG:IMM");  // 12 readings for 10 places
    EXPECT_EQ(ask("STAT:QUES:COND?"), "1024");
    EXPECT_EQ(ask("SENS:DATA:FIFO:COUN?"), "10");
    ask("FORM ASC");
    EXPECT_EQ(ask("SENS:DATA:FIFO:PART? 1"), "1.000000E-03");  // the oldest reading stayed
}

TEST(SimFraming, MessagesEndAtNewlinesOutsideBlocks) {
    LineFramer framer(64);
    std::string message;
    const std::string input = std::string("*IDN?\nALG:DEF 'A',#15a\nb;c\n") + "BAD\x01TEXT?\n" +
                              std::string(80, 'X') + "\n*CLS\n" + "PART";
    framer.Append(input.data(), input.size());
    struct Step {
        LineFramer::Result result;
        std::string message;
    };
    const std::vector<Step> steps = {
        {LineFramer::Result::kMessage, "*IDN?"},
        {LineFramer::Result::kMessage, "ALG:DEF 'A',#15a\nb;c"},
        {LineFramer::Result::kNotText, "BAD\x01TEXT?"},
        {LineFramer::Result::kTooLong, ""},
        {LineFramer::Result::kMessage, "*CLS"},
        {LineFramer::Result::kNone, ""},
    };
    for (const auto& s : steps) {
        message.clear();
        LineFramer::Result r = framer.Next(&message);
        EXPECT_EQ(r, s.result) << s.message;
        if (r == LineFramer::Result::kMessage || r == LineFramer::Result::kNotText) {
            EXPECT_EQ(message, s.message);
        }
    }
    framer.Append("?\n", 2);
    EXPECT_EQ(framer.Next(&message), LineFramer::Result::kMessage);
    EXPECT_EQ(message, "PART?");
}

TEST(SimFraming, ManyMessagesOfOneChunkComeOutWholeAndInOrder) {
    LineFramer framer(64);
    std::string chunk;
    for (int i = 0; i < 1000; ++i) chunk += "TRIG:COUNT " + std::to_string(i) + "\n";
    chunk += "*ID";
    framer.Append(chunk.data(), chunk.size());
    std::string message;
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(framer.Next(&message), LineFramer::Result::kMessage) << i;
        ASSERT_EQ(message, "TRIG:COUNT " + std::to_string(i));
    }
    EXPECT_EQ(framer.Next(&message), LineFramer::Result::kNone);
    framer.Append("N?\n", 3);  // the rest of the message cut at the chunk's end
    EXPECT_EQ(framer.Next(&message), LineFramer::Result::kMessage);
    EXPECT_EQ(message, "*IDN?");
}

// However a message arrives, each of its bytes is looked at about once:
// the scan resumes where it stopped instead of starting the message again.
TEST(SimFraming, AMessageArrivingInDropsIsScannedOnce) {
    std::string payload(60000, 'b');
    for (size_t i = 0; i < payload.size(); i += 50) payload[i] = '\n';  // newlines in a block
    const std::vector<std::string> messages = {
        "ALG:DEF 'A','" + std::string(100000, 'x') + "'",
        "ALG:DEF 'A'," + ieee_block::Header(payload.size()) + payload,
        "SENS:DATA:CVT? (@" + Repeat("10", 20000, ",") + ")",
    };
    for (size_t drop : {1, 3, 700}) {
        for (const auto& m : messages) {
            LineFramer framer(256 << 10);
            const std::string bytes = m + "\n";
            std::string message;
            LineFramer::Result last = LineFramer::Result::kNone;
            for (size_t at = 0; at < bytes.size(); at += drop) {
                framer.Append(bytes.data() + at, std::min(drop, bytes.size() - at));
                last = framer.Next(&message);
                if (last != LineFramer::Result::kNone) break;
            }
            ASSERT_EQ(last, LineFramer::Result::kMessage) << drop << " " << m.substr(0, 12);
            EXPECT_EQ(message, m) << drop;
            // a newline in a block is looked at again until the four bytes after it are in
            EXPECT_LE(framer.ScannedBytes(), bytes.size() + 4 * (bytes.size() / 50) + 16)
                << drop << " " << m.substr(0, 12);
        }
    }
}

// A device clear line gets through a block that never ends: the unfinished
// message is thrown away and the clear comes out as a message of its own.
TEST(SimFraming, ADeviceClearLineEndsAnUnfinishedBlock) {
    using R = LineFramer::Result;
    struct Case {
        std::string input;
        std::vector<std::string> messages;  // what comes out, in order
    };
    const std::vector<Case> cases = {
        {"ALG:DEF 'A',#6100000/**/ x;\n&DCL 7\n*IDN?\n", {"&DCL 7", "*IDN?"}},
        {"ALG:DEF 'A',#6100000/**/\n\n&DCL 8\nTRIG:SOUR BUS\n", {"&DCL 8", "TRIG:SOUR BUS"}},
        {"*CLS\nALG:DEF 'A',#3010ab\n&DCL 9\n", {"*CLS", "&DCL 9"}},           // cut however short
        {"ALG:DEF 'A',#211ab\n&DCX 9cd\n", {"ALG:DEF 'A',#211ab\n&DCX 9cd"}},  // no clear
        {"ALG:DEF 'A',#6100000ab\n&DC", {}},                                   // not yet known
        // an '&' that follows no newline, or no clear line after one, is data
        {"ALG:DEF 'A',#6100000a&DCL 1&\n&DC\n\n&&DCL\n&DCL 2\n", {"&DCL 2"}},
        {"&DCL 3\nALG:DEF 'A',#17\n&DC&D\n\n&DCL 4\n",
         {"&DCL 3", "ALG:DEF 'A',#17\n&DC&D\n", "&DCL 4"}},
    };
    // Whole, and in drops that end anywhere in a clear line.
    for (const auto& c : cases) {
        for (size_t drop : {c.input.size(), size_t{1}, size_t{3}}) {
            LineFramer framer(256 << 10);
            std::vector<std::string> got;
            std::string message;
            for (size_t at = 0; at < c.input.size(); at += drop) {
                framer.Append(c.input.data() + at, std::min(drop, c.input.size() - at));
                for (R kind; (kind = framer.Next(&message)) != R::kNone;) {
                    EXPECT_EQ(kind, R::kMessage) << c.input;
                    got.push_back(message);
                }
            }
            EXPECT_EQ(got, c.messages) << c.input << " in drops of " << drop;
        }
    }
}

}  // namespace

// The tare keeps the instrument busy for its time, and its check answers what
// the simulator was told; the threshold level reads per channel.
TEST(SimCalibration, TareTakesItsTimeAndAnswersItsResult) {
    struct Case {
        int tareMs;
        int tareResult;
    };
    for (const Case& k : {Case{0, 0}, Case{250, 1}}) {
        SimOptions options;
        options.tareMs = k.tareMs;
        options.tareResult = k.tareResult;
        InstrumentModel model(options);
        const auto now = InstrumentModel::Clock::now();
        const MessageResult tare = model.Execute("CAL:TARE (@100:103)", now);
        EXPECT_FALSE(tare.hasResponse);
        EXPECT_EQ(tare.busyMs, k.tareMs);
        EXPECT_EQ(model.Execute("CAL:TARE?", now).response, std::to_string(k.tareResult));
        EXPECT_EQ(model.Execute("INP:THR:LEV? (@105)", now).response, "0");
        EXPECT_EQ(model.Execute("SYST:ERR?", now).response, "0,\"No error\"");
    }
}

namespace {

// The FIFO reply as the readings' plain encoding gives it: the whole block of
// big-endian reals, or the readings as text joined by commas.
std::string ExpectedFifoReply(size_t count, bool real) {
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i)
        values.push_back(Measurement::Reading(100 + static_cast<int>(i % 64), i / 64 + 1));
    std::string text;
    if (real) {
        ieee_block::AppendReals(values.data(), values.size(), &text);
        return text;
    }
    char number[32];
    for (size_t i = 0; i < values.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%.6E", i ? "," : "", values[i]);
        text += number;
    }
    return text;
}

}  // namespace

// The reply is written reading by reading in pieces: every size, those at
// and around a piece's end included, gives the same bytes, alone and beside
// another reply in one message.
TEST(SimFifo, RepliesOfEverySizeHoldTheReadingsEncodedWhole) {
    SimOptions options;
    options.fifoCapacity = 20000;
    InstrumentModel model(options);
    const auto now = InstrumentModel::Clock::now();
    for (bool real : {true, false}) {
        for (size_t count : {0, 1, 2, 63, 64, 300, 315, 316, 511, 512, 513, 1024, 1025, 12345}) {
            SCOPED_TRACE(testing::Message() << (real ? "REAL " : "ASC ") << count);
            model.Execute(std::string("*RST;FORM ") + (real ? "REAL" : "ASC"), now);
            if (count) model.Execute("SIM:FIFO:FILL " + std::to_string(count), now);
            MessageResult all = model.Execute("SENS:DATA:FIFO:ALL?", now);
            ASSERT_TRUE(all.hasResponse);
            EXPECT_EQ(all.response, ExpectedFifoReply(count, real));
            EXPECT_EQ(model.Execute("SENS:DATA:FIFO:COUN?", now).response, "0");
        }
        model.Execute(std::string("*RST;FORM ") + (real ? "REAL" : "ASC"), now);
        model.Execute("SIM:FIFO:FILL 600", now);
        const std::string first = ExpectedFifoReply(600, real);
        MessageResult two = model.Execute("SENS:DATA:FIFO:PART? 600;*STB?", now);
        EXPECT_EQ(two.response, first + ";0") << (real ? "REAL" : "ASC");
        EXPECT_EQ(model.Execute("SYST:ERR?", now).response, "0,\"No error\"");
    }
}
