// Random and mangled input through the simulator's framing and execution:
// nothing may crash (the sanitizer builds run this too), and after every
// burst the instrument must still answer sanely and keep a bounded error
// queue.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "instrument_model.h"
#include "line_framer.h"

namespace {

// Messages of the instrument's own language, the seeds of the mutations.
const std::vector<std::string> kSeeds = {
    "*IDN?",
    "*RST;*CLS;*OPC?",
    "*STB?;*ESR?;*ESE 32;*SRE?",
    "TRIG:SOUR HOLD;TRIG:COUNT 3;INIT;TRIG:IMM;:STAT:OPER:COND?",
    "TRIG:TIM 0.001;:ARM:SOUR IMM;:TRIG:SOUR TIM;:INIT",
    "ROUT:SEQ:DEF (@100:107,110);ROUT:SEQ:DEF? AIN;ROUT:SEQ:DEF? LIST1,CHAN",
    "FORM REAL,64;SENS:DATA:CVT? (@10:19);SENS:DATA:FIFO:PART? 5",
    "FORM ASC;SENS:DATA:FIFO:ALL?;SENS:DATA:FIFO:COUN?",
    "SENS:FUNC:TEMP TC,J,4,(@100:103);SENS:FUNC? (@100)",
    "INP:FILT:LPAS:FREQ 100,(@101);INP:FILT:STATE ON,(@100,102);INP:FILT? (@100:102)",
    "ALG:DEF 'ALG1',#215/**/ x = y + 1;;ALG:CAT?;ALG:DEF? 'ALG1'",
    "ALG:DEF 'A2',64,'/**/ quoted text';:ALG:SCAL 'A2','K',2.5;:ALG:SCAL? 'A2','K'",
    "ALG:ARR 'ALG1','TAB',#216\x3f\xf0\0\0\0\0\0\0\x40\0\0\0\0\0\0\0;:ALG:ARR? 'ALG1','TAB'",
    "SYST:CTYP? (@124);SYST:ERR?",
    "SENS:STR:GFAC 2.1,(@116);SENS:REF RTD,92,AUTO,(@100);CALC:LIM:UPP:DATA 2.5,(@100)",
    "OUTP:TTLT3 ON;:OUTP:TTLT:SOUR FTR;:OUTP:CURR ON,(@103);:OUTP:TYPE ACTIVE,(@104)",
    "SIM:FIFO:FILL 20;SIM:ERR -350;SIM:DEL 0",
    "ABORT;INIT:CONT ON;INIT:CONT OFF;ABORT",
    "ALG:DEF 'A3',#230/**/\n&DCL 5\n*IDN?\nx = 1;\n;*OPC?",  // a clear line inside a block
};

// Bytes that steer a SCPI parser, weighted over plain noise.
const std::string kSyntax = ":;,?*#'\"()@ \t\r\n0123456789.+-eE";

class Mangler {
public:
    explicit Mangler(uint32_t seed) : random_(seed) {}

    std::string Next() {
        std::string text = kSeeds[Below(kSeeds.size())];
        for (size_t n = 1 + Below(4); n > 0; --n) Mutate(&text);
        return text;
    }
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

private:
    char AnyByte() {
        return Below(2) ? kSyntax[Below(kSyntax.size())] : static_cast<char>(Below(256));
    }

    void Mutate(std::string* text) {
        size_t at = Below(text->size() + 1);
        switch (Below(7)) {
            case 0:  // a byte changed
                if (at < text->size()) (*text)[at] = AnyByte();
                break;
            case 1:  // a byte inserted
                text->insert(at, 1, AnyByte());
                break;
            case 2:  // the end cut off
                text->resize(at);
                break;
            case 3:  // another message spliced on
                *text += (Below(2) ? ";" : ";:") + kSeeds[Below(kSeeds.size())];
                break;
            case 4:  // a block header claiming any length
                text->insert(at,
                             "#" + std::to_string(1 + Below(9)) + std::to_string(Below(100000)));
                break;
            case 5:  // a run of one byte
                text->insert(at, Below(300), AnyByte());
                break;
            default:  // a number where one is, at the extremes
                text->insert(at, Below(2) ? "1e308" : "-99999999999999999999");
                break;
        }
    }

    std::mt19937 random_;
};

TEST(SimFuzz, MangledInputLeavesTheInstrumentAnswering) {
    SimOptions options;
    options.maxMessage = 4096;
    options.fifoCapacity = 2000;
    options.faults = true;  // the fault commands run too (on faults no client has)
    InstrumentModel model(options);
    LineFramer framer(options.maxMessage);
    // Fixed unless shuffling: --gtest_shuffle --gtest_repeat=N tries N other seeds.
    Mangler mangler(20261218u +
                    static_cast<uint32_t>(::testing::UnitTest::GetInstance()->random_seed()));
    auto now = InstrumentModel::Clock::now();
    const std::regex errorEntry(R"(^[+-]?\d+,".*"$)");
    const std::regex statusByte(R"(^\d{1,3}$)");

    auto ask = [&](const std::string& query) {
        now += std::chrono::milliseconds(1);
        MessageResult r = model.Execute(query, now);
        EXPECT_TRUE(r.hasResponse) << query;
        return r.response;
    };

    size_t executed = 0;
    for (int burst = 0; burst < 400; ++burst) {
        std::string stream;
        for (int k = 0; k < 20; ++k) stream += mangler.Next() + "\n";
        // Arrives in pieces of any size, as TCP may deliver it.
        for (size_t at = 0; at < stream.size();) {
            size_t piece = std::min(stream.size() - at, 1 + mangler.Below(700));
            framer.Append(stream.data() + at, piece);
            at += piece;
            std::string message;
            for (LineFramer::Result kind;
                 (kind = framer.Next(&message)) != LineFramer::Result::kNone;) {
                now += std::chrono::milliseconds(1);
                if (kind == LineFramer::Result::kMessage) {
                    MessageResult r = model.Execute(message, now);
                    if (r.drop) model.dropRequested = false;
                    ++executed;
                } else {
                    model.RejectMessage(kind == LineFramer::Result::kTooLong ? -223 : -101);
                }
                model.Advance(now);
            }
        }

        std::string stb = ask("*STB?");
        ASSERT_TRUE(std::regex_match(stb, statusByte)) << "burst " << burst << ": " << stb;
        ASSERT_LE(std::stoi(stb), 255);
        int entries = 0;
        for (std::string e = ask("SYST:ERR?"); e.compare(0, 2, "0,") != 0; e = ask("SYST:ERR?")) {
            ASSERT_TRUE(std::regex_match(e, errorEntry)) << "burst " << burst << ": " << e;
            ASSERT_LT(++entries, 1000) << "the error queue does not empty";
        }
        ASSERT_EQ(ask("*IDN?").rfind("MARROWAY-KELTIC,K5830,", 0), 0u) << "burst " << burst;
    }
    // Most mangled text still frames into messages that reach the parser.
    EXPECT_GT(executed, 4000u);
}

using Framed = std::vector<std::pair<LineFramer::Result, std::string>>;

void Drain(LineFramer& framer, Framed* out) {
    std::string message;
    for (LineFramer::Result kind; (kind = framer.Next(&message)) != LineFramer::Result::kNone;)
        out->emplace_back(kind, kind == LineFramer::Result::kTooLong ? "" : message);
}

// Streams on which framing in pieces once differed from framing at once
// (found by the libFuzzer target): a block header whose length digits alone
// pass the limit held the message back until they arrived, where one that
// stopped at the '#' was already too long.
TEST(SimFuzz, FramingFoundByTheFuzzerIsTheSameInPieces) {
    struct Case {
        size_t limit;
        std::string stream;
    };
    const Case cases[] = {
        {9, "th\x10\tARR #89&0"},
        {9, "ARR 1234#9123\n*IDN?\n"},
        {6, "X #812345678\nOK\n"},
    };
    for (const Case& c : cases) {
        LineFramer whole(c.limit), pieces(c.limit);
        Framed expected, got;
        whole.Append(c.stream.data(), c.stream.size());
        Drain(whole, &expected);
        for (char byte : c.stream) {
            pieces.Append(&byte, 1);
            Drain(pieces, &got);
        }
        EXPECT_EQ(got, expected) << c.stream;
    }
}

// The same bytes cut into messages the same way, whether they arrive at once
// or in pieces of any size.
TEST(SimFuzz, FramingDoesNotDependOnHowTheBytesArrive) {
    Mangler mangler(5830u +
                    static_cast<uint32_t>(::testing::UnitTest::GetInstance()->random_seed()));
    for (int round = 0; round < 200; ++round) {
        std::string stream;
        for (int k = 0; k < 30; ++k) stream += mangler.Next() + (mangler.Below(8) ? "\n" : "");
        stream += "\n";
        LineFramer whole(512), pieces(512);
        Framed expected, got;
        whole.Append(stream.data(), stream.size());
        Drain(whole, &expected);
        for (size_t at = 0; at < stream.size();) {
            size_t piece = std::min(stream.size() - at, 1 + mangler.Below(40));
            pieces.Append(stream.data() + at, piece);
            at += piece;
            Drain(pieces, &got);
        }
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

}  // namespace
