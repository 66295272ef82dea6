// The simulated instrument's model without a socket: headers, parameters,
// errors, the measurement model and the framing of received bytes.
#include <gtest/gtest.h>

#include "ieee_block.h"
#include "instrument_model.h"
#include "line_framer.h"

namespace {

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
        {"INP:FILT:STATE ON,(@100,102);INP:FILT? (@100:102)", "1,0,1"},
        {"INP:FILT:LPAS:FREQ 100,(@101);INPUT:FILTER:FREQUENCY? (@101)", "100"},
        {"OUTP:CURR ON,(@103);OUTP:CURR:STATE? (@103)", "1"},
        {"OUTP:TYPE ACTIVE,(@104);OUTP:TYPE? (@104)", "ACT"},
        {"SENS:FUNC:TEMP RTD,85,(@100:103);FUNC? (@103)", "TEMP RTD,85"},
        {"SENS:FUNC:STRAIN:Q350 16,(@105);:SENS:FUNC? (@105)", "Q350 16"},
        {"FUNC:VOLT (@106);:FUNC? (@106:107)", "VOLT,VOLT"},
        {"OUTP:TTLT3 ON;:OUTP:TTLT3?", "1"},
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
        {"TRIG:SOUR SOMETIMES", "-224,\"Illegal parameter value\""},
        {"TRIG:SOUR TTLT9", "-224,\"Illegal parameter value; trigger lines are 0 to 7\""},
        {"INP:GAIN 8,(@99)", "-222,\"Data out of range; channel list expected\""},
        {"INP:GAIN 8", "-109,\"Missing parameter\""},
        {"TRIG:IMM", "-211,\"Trigger ignored\""},
        {"FORM REAL,32", "-224,\"Illegal parameter value; only 64-bit reals\""},
        {"ALG:SCAL? 'NONE','X'", "-224,\"Illegal parameter value; no algorithm NONE\""},
        {"ALG:SCAL 'NONE','X',1", "-224,\"Illegal parameter value; no algorithm NONE\""},
        {"ALG:ARR 'NONE','X',1", "-224,\"Illegal parameter value; no algorithm NONE\""},
        // An algorithm's variables are the names its source uses.
        {"ALG:DEF 'A1','O1 = K1;';:ALG:SCAL 'A1','K',1",
         "-224,\"Illegal parameter value; no variable K in A1\""},
        {"ALG:DEF 'A1','O1 = K1;';:ALG:ARR 'A1','TAB',1",
         "-224,\"Illegal parameter value; no array TAB in A1\""},
        // A new definition forgets what was set before.
        {"ALG:DEF 'A1','O1 = K;';:ALG:SCAL 'A1','K',2;:ALG:DEF 'A1','O1 = K;';:ALG:SCAL? 'A1','K'",
         "-224,\"Illegal parameter value; no variable K\""},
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

}  // namespace
