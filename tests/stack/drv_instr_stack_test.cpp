// CDrvInstrObj over our driver and VISA libraries against the simulator: the
// command texts arrive exactly as written, readings come back, failures
// surface as InstrFailure with the driver's status.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "driver_status.h"
#include "instrument/drv_instr_obj.h"
#include "instrument/instr_codes.h"
#include "live_stack.h"
#include "stack_transport.h"
#include "visa_api.h"

namespace {

// The status query is itself an exchange with its own check after it, so GetStatusByte is expected
// to put this text in the log twice.
constexpr const char* kErrorCheck = "*STB?";  // the driver's check after each exchange

// Each test runs over both transports: the simulator reached by its line
// protocol or as a VXI-11 gateway.
class DrvInstrStackTest : public ::testing::TestWithParam<StackTransport> {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so the tests may use instr_
    // without a null check.
    void SetUp() override {
        ASSERT_EQ(stack_.Error(), "");
        RouteTable(stack_, GetParam());
        uint32_t session = stack_.Open();
        ASSERT_NE(session, 0u);
        // As the program opens it: a long time-out and error detection on.
        stack_.Api().timeOut(session, 30000);
        // With detection on, the driver follows an exchange with *STB?. The expected logs below
        // and the InstrFailure for rejected commands both depend on it.
        stack_.Api().errorQueryDetect(session, 1);
        // From here the tests drive the session through instr_. InjectFault still calls
        // stack_.Api() directly, with the session number kept in instr_.
        instr_ = std::make_unique<CDrvInstrObj>(session, stack_.TakeLibrary());
    }
    // The instrument object goes first, while stack_ is still whole. After a failed SetUp the
    // pointer is empty and reset does nothing.
    void TearDown() override { instr_.reset(); }

    // A fault command sent past the error check, so that its own check
    // does not meet the fault.
    void InjectFault(const char* command) {
        // Detection is off for just this one command. With a time-out of 200 and "SIM:DEL 2500", a
        // *STB? sent after the command would itself time out, and the fault would hit the
        // injection instead of the call under test.
        stack_.Api().errorQueryDetect(instr_->session, 0);
        ASSERT_EQ(stack_.Api().cmd(instr_->session, command), 0);
        stack_.Api().errorQueryDetect(instr_->session, 1);
    }

    // What the simulator received since the last call.
    std::vector<std::string> NewLines() {
        // The log is read whole and cut at seen_: with 5 lines already seen and 7 in the log, the
        // last 2 are returned and seen_ becomes 7. This needs a log that only grows, since a
        // shorter one would put the start past the end.
        auto lines = stack_.LogLines();
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(seen_), lines.end());
        seen_ = lines.size();
        return fresh;
    }

    // Declared before instr_, so it is built first and destroyed last.
    LiveStack stack_{
        SimArguments(GetParam(), {"--cal-time", "50", "--test-time", "50", "--faults"})};
    std::unique_ptr<CDrvInstrObj> instr_;
    // Number of log lines that NewLines has already handed out.
    size_t seen_ = 0;
};

// One call on the instrument and the texts it must put on the wire, in sending order. The list
// must not be empty, because the failure messages use texts[0].
struct TextCase {
    std::function<void(CDrvInstrObj&)> operation;
    std::vector<std::string> texts;  // each followed by the driver's error check
};

// The cases share one instrument and run in table order, and some need the state left by earlier
// ones. Initiate has to come before the first Abort for ABORT to be sent; the second Abort finds
// nothing running and stops after the condition query. ALG1 must be downloaded before its variable
// K is set. Insert or move cases with that in mind.
TEST_P(DrvInstrStackTest, CommandTextsArriveExactly) {
    // The reply buffers, fifo and limits are captured by reference in the table, so they must live
    // as long as cases does. Their contents are not checked here, only the texts sent.
    char buf[CInstrObj::kReplyBufferSize];
    char buf2[CInstrObj::kReplyBufferSize];
    double fifo[4];
    CumulativeLimits limits;
    // Some texts differ from the arguments. ReadCvt(10, 10) takes a first element and a count, so
    // it ends at 10 + 10 - 1 = 19. Trigger counts "inf " and "70000" both go out as 0. Input gain
    // channel "3" becomes 103, while "70" becomes 100. An excitation of "0.01" is sent as 0.01001.
    // A range of AUTO is left out of the FUNC texts but kept in SENS:REF. In #212 the 2 says that
    // two digits follow, and 12 is the length of the source. List index 4 means LISTL for scan
    // lists but ALL for sample timers, where LISTL is 5.
    const std::vector<TextCase> cases = {
        {[](CDrvInstrObj& i) { i.Reset(); }, {"*RST"}},
        {[](CDrvInstrObj& i) { i.SetOpc(); }, {"*OPC"}},
        {[](CDrvInstrObj& i) { i.QueryOpc(); }, {"*OPC?"}},
        {[](CDrvInstrObj& i) { i.ClearStatus(); }, {"*CLS"}},
        {[](CDrvInstrObj& i) { i.GetStatusByte(); }, {"*STB?"}},
        {[](CDrvInstrObj& i) { i.GetQuesCondition(); }, {"STAT:QUES:COND?"}},
        {[](CDrvInstrObj& i) { i.GetQuesCondition2(); }, {"STAT:QUES:COND?"}},
        {[](CDrvInstrObj& i) { i.GetOperEvent(); }, {"STAT:OPER:EVEN?"}},
        {[](CDrvInstrObj& i) { i.GetOperCondition(); }, {"STAT:OPER:COND?"}},
        {[](CDrvInstrObj& i) { i.SendCommand("TRIG:SOUR BUS"); }, {"TRIG:SOUR BUS"}},
        {[](CDrvInstrObj& i) { i.QueryString("TRIG:SOUR?"); }, {"TRIG:SOUR?"}},
        {[](CDrvInstrObj& i) { i.GetTrigSource(); }, {"TRIG:SOUR?"}},
        {[](CDrvInstrObj& i) { i.SetTrigSource("HOLD"); }, {"TRIG:SOUR HOLD"}},
        {[](CDrvInstrObj& i) { i.GetArmSource(); }, {"ARM:SOUR?"}},
        {[](CDrvInstrObj& i) { i.SetArmSource("IMM"); }, {"ARM:SOUR IMM"}},
        {[](CDrvInstrObj& i) { i.GetTrigTimer(); }, {"TRIG:TIMER?"}},
        {[](CDrvInstrObj& i) { i.SetTrigTimer(0.001); }, {"TRIG:TIM 0.001"}},
        {[](CDrvInstrObj& i) { i.GetTrigTimerMode(); }, {"TRIG:TIMER:MODE?"}},
        {[](CDrvInstrObj& i) { i.SetTrigTimerMode(" sync "); }, {"TRIG:TIM:MODE SYNC"}},
        {[](CDrvInstrObj& i) { i.GetTrigCount(); }, {"TRIG:COUNT?"}},
        {[](CDrvInstrObj& i) { i.SetTrigCount("inf "); }, {"TRIG:COUNT 0"}},
        {[](CDrvInstrObj& i) { i.SetTrigCount("70000"); }, {"TRIG:COUNT 0"}},
        {[](CDrvInstrObj& i) { i.SetTrigCount("25"); }, {"TRIG:COUNT 25"}},
        {[](CDrvInstrObj& i) { i.Initiate(); }, {"INIT"}},
        {[](CDrvInstrObj& i) { i.TrigImmediate(); }, {"TRIG:IMM"}},
        {[](CDrvInstrObj& i) { i.Abort(); }, {"STAT:OPER:COND?", "ABORT"}},
        {[](CDrvInstrObj& i) { i.Abort(); }, {"STAT:OPER:COND?"}},  // nothing runs now
        {[](CDrvInstrObj& i) { i.InitContOn(); }, {"INIT:CONT ON"}},
        {[](CDrvInstrObj& i) { i.InitContOff(); }, {"INIT:CONT OFF"}},
        {[](CDrvInstrObj& i) { i.Abort(); }, {"STAT:OPER:COND?", "ABORT"}},
        {[](CDrvInstrObj& i) { i.SetScanList("100:107"); }, {"ROUT:SEQ:DEF (@100:107)"}},
        {[](CDrvInstrObj& i) { i.SetScanList("(@100:109)"); }, {"ROUT:SEQ:DEF (@100:109)"}},
        {[](CDrvInstrObj& i) { i.DefineScanList(1, "(@100:103)"); },
         {"ROUT:SEQ:DEF LIST2,(@100:103)"}},
        {[](CDrvInstrObj& i) { i.DefineScanList(4, "100:101"); },
         {"ROUT:SEQ:DEF LISTL,(@100:101)"}},
        {[](CDrvInstrObj& i) { i.GetScanList(0); },
         {"ROUT:SEQ:DEF? LIST1,CHAN", "ROUT:SEQ:DEF? LIST1,MOD"}},
        {[](CDrvInstrObj& i) { i.GetScanList(4); }, {"ROUT:SEQ:DEF? LISTL,CHAN"}},
        {[](CDrvInstrObj& i) { i.QueryString("ROUT:SEQ:DEF? AIN"); }, {"ROUT:SEQ:DEF? AIN"}},
        {[](CDrvInstrObj& i) { i.SetSampleTimer("0.001"); }, {"SAMP:TIM 0.001"}},
        {[](CDrvInstrObj& i) { i.GetSampleTimer(4); }, {"SAMP:TIM? ALL"}},
        {[](CDrvInstrObj& i) { i.GetSampleTimer(5); }, {"SAMP:TIM? LISTL"}},
        {[](CDrvInstrObj& i) { i.ReadCvt(10, 10); }, {"FORM PACK, 64", "SENS:DATA:CVT? (@10:19)"}},
        {[](CDrvInstrObj& i) { i.ResetCvt(); }, {"SENS:DATA:CVT:RESET"}},
        {[](CDrvInstrObj& i) { i.GetFifoCount(); }, {"SENS:DATA:FIFO:COUN?"}},
        {[&fifo](CDrvInstrObj& i) { i.ReadFifo(4, fifo); },
         {"FORM REAL,64", "SENS:DATA:FIFO:PART? 4"}},
        {[](CDrvInstrObj& i) { i.SetFifoMode("BLOCK"); }, {"SENS:DATA:FIFO:MODE BLOCK"}},
        {[](CDrvInstrObj& i) { i.ResetFifo(); }, {"SENS:DATA:FIFO:RESET"}},
        {[](CDrvInstrObj& i) { i.SetFilterState("ON"); }, {"SENS:FILT:LPAS:STAT ON"}},
        {[](CDrvInstrObj& i) { i.GetFilterState(); }, {"SENS:FILT:LPAS:STAT?"}},
        {[](CDrvInstrObj& i) { i.SetAverageCount(4); }, {"CALC:AVER:COUN 4"}},
        {[](CDrvInstrObj& i) { i.GetAverageCount(); }, {"CALC:AVER:COUN?"}},
        {[](CDrvInstrObj& i) { i.SetAverageState("ON"); }, {"CALC:AVER:STATE ON"}},
        {[](CDrvInstrObj& i) { i.GetAverageState(); }, {"CALC:AVER:STATE?"}},
        {[](CDrvInstrObj& i) { i.CalTare("100:103"); }, {"CAL:TARE (@100:103)"}},
        {[](CDrvInstrObj& i) { i.QueryCalTare(); }, {"CAL:TARE?"}},
        {[](CDrvInstrObj& i) { i.CalStoreTare(); }, {"CAL:STORE TARE"}},
        {[](CDrvInstrObj& i) { i.CalTareReset(); }, {"CAL:TARE:RESET"}},
        {[](CDrvInstrObj& i) { i.Calibrate(); }, {"*CAL?"}},
        {[](CDrvInstrObj& i) { i.CalStoreAdc(); }, {"CAL:STORE ADC"}},
        {[](CDrvInstrObj& i) { i.GetScpType(108); }, {"SYST:CTYP? (@108)"}},
        // The instrument takes variables of a defined algorithm only.
        {[](CDrvInstrObj& i) { i.DownloadAlgorithm("ALG1", "0", "/**/ O1 = K;"); },
         {"ALG:DEF 'ALG1',#212/**/ O1 = K;"}},
        {[](CDrvInstrObj& i) { i.SetAlgScalar("ALG1", "K", "2.5"); },
         {"ALG:SCALAR 'ALG1','K',2.5"}},
        {[](CDrvInstrObj& i) { i.AlgUpdate(); }, {"ALG:UPDATE"}},
        // Channel configuration.
        {[](CDrvInstrObj& i) { i.SetInputGain("100:103", "8"); }, {"INP:GAIN 8,(@100:103)"}},
        {[](CDrvInstrObj& i) { i.GetInputGain("3"); }, {"INP:GAIN? (@103)"}},
        {[](CDrvInstrObj& i) { i.GetInputGain("70"); }, {"INP:GAIN? (@100)"}},
        {[](CDrvInstrObj& i) { i.SetInputFilterFreq("100", "MIN"); },
         {"INP:FILT:LPAS:FREQ MIN,(@100)"}},
        {[](CDrvInstrObj& i) { i.GetInputFilterFreq("100"); }, {"INP:FILT:LPAS:FREQ? (@100)"}},
        {[](CDrvInstrObj& i) { i.SetInputFilterState("100", "ON"); }, {"INP:FILT:STATE ON,(@100)"}},
        {[&buf](CDrvInstrObj& i) { i.GetInputFilterState("100:101", buf); },
         {"INP:FILT? (@100:101)"}},
        {[](CDrvInstrObj& i) { i.SetInputLow("100", " wvol "); }, {"INP:LOW WVOL,(@100)"}},
        {[](CDrvInstrObj& i) { i.GetInputLow("100"); }, {"INP:LOW? (@100)"}},
        {[](CDrvInstrObj& i) { i.SetInputPolarity("100", "INV"); }, {"INP:POL INV,(@100)"}},
        {[&buf](CDrvInstrObj& i) { i.GetInputPolarity("100", buf); }, {"INP:POL? (@100)"}},
        {[](CDrvInstrObj& i) { i.SetDebounceTime("100", 0.5); }, {"INP:DEB:TIME 0.5,(@100)"}},
        {[](CDrvInstrObj& i) { i.GetThresholdLevel("100"); }, {"INP:THR:LEV? (@100)"}},
        {[](CDrvInstrObj& i) { i.SetOutputVoltAmpl("124", "1.5"); }, {"OUTP:VOLT:AMPL 1.5,(@124)"}},
        {[](CDrvInstrObj& i) { i.GetOutputVoltAmpl("124"); }, {"OUTP:VOLT:AMPL? (@124)"}},
        {[](CDrvInstrObj& i) { i.SetOutputCurrAmpl("124", "max"); }, {"OUTP:CURR:AMPL MAX,(@124)"}},
        {[](CDrvInstrObj& i) { i.GetOutputCurrAmpl("124"); }, {"OUTP:CURR:AMPL? (@124)"}},
        {[](CDrvInstrObj& i) { i.SetOutputCurrState("124", "on"); }, {"OUTP:CURR ON,(@124)"}},
        {[](CDrvInstrObj& i) { i.GetOutputCurrState("124"); }, {"OUTP:CURR:STATE? (@124)"}},
        {[](CDrvInstrObj& i) { i.SetOutputPolarity("124", "NORM"); }, {"OUTP:POL NORM,(@124)"}},
        {[&buf](CDrvInstrObj& i) { i.GetOutputPolarity("124", buf); }, {"OUTP:POL? (@124)"}},
        {[](CDrvInstrObj& i) { i.SetOutputType("124", "ACTIVE"); }, {"OUTP:TYPE ACTIVE,(@124)"}},
        {[&buf](CDrvInstrObj& i) { i.GetOutputType("124", buf); }, {"OUTP:TYPE? (@124)"}},
        {[](CDrvInstrObj& i) { i.SetOutputTtlTrig(3, "ON"); }, {"OUTP:TTLT3 ON"}},
        {[&buf](CDrvInstrObj& i) { i.GetOutputTtlTrig(3, buf); }, {"OUTP:TTLT3?"}},
        {[](CDrvInstrObj& i) { i.SetTtlTrigSource("FTR"); }, {"OUTP:TTLT:SOUR FTR"}},
        {[&buf](CDrvInstrObj& i) { i.GetTtlTrigSource(buf); }, {"OUTP:TTLT:SOUR? "}},
        {[](CDrvInstrObj& i) { i.SetStrainGageFactor("116", "2.1"); },
         {"SENS:STR:GFAC 2.1,(@116)"}},
        {[](CDrvInstrObj& i) { i.GetStrainGageFactor("116"); }, {"SENS:STR:GFAC? (@116)"}},
        {[](CDrvInstrObj& i) { i.SetStrainExcitation("116", "0.01"); },
         {"SENS:STR:EXC 0.01001,(@116)"}},
        {[](CDrvInstrObj& i) { i.SetStrainExcitation("116", "3.9"); }, {"SENS:STR:EXC 3.9,(@116)"}},
        {[](CDrvInstrObj& i) { i.GetStrainExcitation("116"); }, {"SENS:STR:EXC? (@116)"}},
        {[](CDrvInstrObj& i) { i.SetStrainPoisson("116", "0.3"); }, {"SENS:STR:POIS 0.3,(@116)"}},
        {[](CDrvInstrObj& i) { i.GetStrainPoisson("116"); }, {"SENS:STR:POIS? (@116)"}},
        {[](CDrvInstrObj& i) { i.SetStrainUnstrained("116", "0.5"); },
         {"SENS:STR:UNST 0.5,(@116)"}},
        {[](CDrvInstrObj& i) { i.SetFuncVoltage("100:103", "AUTO"); }, {"FUNC:VOLT (@100:103)"}},
        {[](CDrvInstrObj& i) { i.SetFuncVoltage("100", "4"); }, {"FUNC:VOLT 4,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetFuncResistance("100", "MAX", "4"); },
         {"SENS:FUNC:RES MAX,4,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetFuncResistance("100", "MIN", "AUTO"); },
         {"SENS:FUNC:RES MIN,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetFuncStrain("116", "Q350", "16"); },
         {"SENS:FUNC:STRAIN:Q350 16,(@116)"}},
        {[](CDrvInstrObj& i) { i.SetFuncTemperature("100:103", "85", "AUTO"); },
         {"SENS:FUNC:TEMP RTD,85,(@100:103)"}},
        {[](CDrvInstrObj& i) { i.SetFuncTemperature("100:103", "J", "4"); },
         {"SENS:FUNC:TEMP TC,J,4,(@100:103)"}},
        {[](CDrvInstrObj& i) { i.SetSenseFunction("100", 1); }, {"SENS:FUNC:FREQ (@100)"}},
        {[](CDrvInstrObj& i) { i.SetSenseFunction("100", 2); }, {"SENS:FUNC:TOT (@100)"}},
        {[](CDrvInstrObj& i) { i.SetSenseFunction("100", 0); }, {"SENS:FUNC:COND (@100)"}},
        {[](CDrvInstrObj& i) { i.SetFreqAperture("100", "0.1"); }, {"SENS:FREQ:APER 0.1,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetTotalizerResetMode("100", "TRIG"); },
         {"SENS:TOT:RES:MODE TRIG,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetRefTemperature("25"); }, {"SENS:REF:TEMP 25"}},
        {[](CDrvInstrObj& i) { i.SetRefChannel("101:103", "100"); },
         {"SENS:REF:CHAN (@100),(@101:103)"}},
        {[](CDrvInstrObj& i) { i.SetReference("100", "RTD", "92", "AUTO"); },
         {"SENS:REF RTD,92,AUTO,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetLimitLowData("100", -1.5); },
         {"CALC:LIM:LOW:DATA -1.5,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetLimitUpperData("100", 2.5); },
         {"CALC:LIM:UPP:DATA 2.5,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetLimitOn("100"); }, {"CALC:LIM ON,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetLimitLowOn("100"); }, {"CALC:LIM:LOW:STAT ON,(@100)"}},
        {[](CDrvInstrObj& i) { i.SetLimitUpperOn("100"); }, {"CALC:LIM:UPP:STAT ON,(@100)"}},
        {[&limits](CDrvInstrObj& i) { i.GetCumulativeLimits(&limits); }, {"CALC:CLIM:FLIM:CUM?"}},
        {[](CDrvInstrObj& i) { i.SetSourceFunction("140", "SQU"); }, {"SOUR:FUNC:SQU (@140)"}},
        {[](CDrvInstrObj& i) { i.SetSourceFm("140", "ON"); }, {"SOUR:FM ON,(@140)"}},
        {[](CDrvInstrObj& i) { i.SetSourcePulm("140", "OFF"); }, {"SOUR:PULM OFF,(@140)"}},
        {[](CDrvInstrObj& i) { i.SetPulsePeriod("140", "0.002"); }, {"SOUR:PULS:PER 0.002,(@140)"}},
        {[](CDrvInstrObj& i) { i.SetPulseWidth("140", "0.005"); }, {"SOUR:PULS:WID 0.005,(@140)"}},
        {[&buf, &buf2](CDrvInstrObj& i) { i.RevisionQuery(buf, buf2); }, {"*IDN?"}},
    };
    // Drops what opening the session has logged, so that the first case is compared with its own
    // lines only.
    NewLines();
    // The index goes into the failure message because texts repeat: "TRIG:COUNT 0", for one, is
    // expected from two cases.
    for (size_t n = 0; n < cases.size(); ++n) {
        const auto& c = cases[n];
        std::vector<std::string> expected;
        // The check is woven in after each text, not once per call. The first Abort therefore
        // expects STAT:OPER:COND?, *STB?, ABORT, *STB?.
        for (const auto& t : c.texts) {
            expected.push_back(t);
            expected.push_back(kErrorCheck);
        }
        // A throwing operation is recorded as a failure without ending the loop, so one run shows
        // all the cases that go wrong.
        try {
            c.operation(*instr_);
        } catch (const InstrFailure&) {
            ADD_FAILURE() << c.texts[0] << " failed with status " << std::hex
                          << instr_->TakeLastStatus();
        }
        // NewLines also moves seen_ forward, so surplus lines from one case are not charged to the
        // next. The comparison runs after a caught failure too, and shows how far the exchange
        // got.
        EXPECT_EQ(NewLines(), expected) << "case " << n << ": " << c.texts[0];
    }
}

// The way back: replies must come out as the values callers work with, not just as raw text. The
// steps share one instrument, and the scan at the end sets its own trigger source, count and scan
// list instead of relying on the earlier ones.
TEST_P(DrvInstrStackTest, RepliesBecomeResults) {
    instr_->SetTrigSource("BUS");
    EXPECT_STREQ(instr_->GetTrigSource(), "BUS");
    // The endless count must read back as INF, although the table test sees "inf " leave as 0.
    instr_->SetTrigCount("INF");
    EXPECT_STREQ(instr_->GetTrigCount(), "INF");
    instr_->SetTrigTimer(0.25);
    EXPECT_DOUBLE_EQ(instr_->GetTrigTimer(), 0.25);
    // The setter takes a word, the getter gives a number: MIN comes back as 0.
    instr_->SetOutputCurrAmpl("124", "MIN");
    EXPECT_EQ(instr_->GetOutputCurrAmpl("124"), 0);
    instr_->SetOutputCurrState("124", "ON");
    EXPECT_EQ(instr_->GetOutputCurrState("124"), 0);  // 0 means on
    EXPECT_STREQ(instr_->Calibrate(), "");
    EXPECT_STREQ(instr_->GetScpType(163), "EMPTY");
    // The read-back is not the text that was set: both the range and the single channel come back
    // with a 0 in front of their parentheses. For list 0 the getter sends two queries, one for
    // CHAN and one for MOD.
    instr_->SetScanList("100:102,105");
    EXPECT_STREQ(instr_->GetScanList(0), "(@0(100:102),0(105))");

    EXPECT_STREQ(instr_->SelfTest(), "Self test passed.");
    char driverRevision[CInstrObj::kReplyBufferSize], firmware[CInstrObj::kReplyBufferSize];
    // Both buffers are filled by one call, but only the firmware text is compared.
    instr_->RevisionQuery(driverRevision, firmware);
    EXPECT_STREQ(firmware, "A.01.02");

    // Algorithms: the source travels in a block, variables read back.
    instr_->DownloadAlgorithm("ALG1", "0", "/**/ O1 = I100;");
    // The second argument decides whether a size field is sent: "0" leaves it out, while "1024"
    // appears between the name and the block, as the two log searches below confirm.
    instr_->DownloadAlgorithm("ALG2", "1024", "/**/ O2 = I101;");
    EXPECT_STREQ(instr_->QueryString("ALG:CAT?"), "'ALG1','ALG2'");
    // The element count is passed separately and must match the array. GAINS is not read back; the
    // call only has to succeed.
    const double gains[2] = {0.5, 4};
    instr_->SetAlgArray("ALG1", "GAINS", gains, 2);
    // The value must be readable straight away: no AlgUpdate call comes between setting and
    // querying it.
    instr_->SetAlgScalar("ALG1", "K", "3");
    EXPECT_STREQ(instr_->QueryString("ALG:SCAL? 'ALG1','K'"), "3");
    auto lines = stack_.LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ALG:DEF 'ALG1',#215/**/ O1 = I100;"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ALG:DEF 'ALG2',1024,#215/**/ O2 = I101;"),
              lines.end());

    // A CVT read after one scan of the default list.
    instr_->SetTrigSource("IMM");
    instr_->SetTrigCount("1");
    // Channels 100 to 163 are 64 channels, and with a trigger count of 1 they leave the 64
    // readings expected in the FIFO below.
    instr_->SetScanList("100:163");
    instr_->Initiate();
    // The loop body is empty because the query in the condition does the waiting. The deadline
    // keeps a scan that never ends from hanging the test; running into it is not a failure by
    // itself, but the checks after it would then see incomplete data.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((instr_->GetOperCondition() & kMeasuringBit) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    const double* cvt = instr_->ReadCvt(10, 10);
    ASSERT_NE(cvt, nullptr);
    // The whole part runs with the position and the thousandths carry the scan number, here 1, so
    // cvt[3] must be 3.001.
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(cvt[i], i + 0.001) << i;
    // Reading the CVT must not have used up the FIFO, which still holds the full scan.
    EXPECT_EQ(instr_->GetFifoCount(), 64);
}

// Both refusals surface as the same driver status, so what tells them apart is the instrument's
// own error queue. ErrorQuery has to hand it out oldest first: -224 for the bad parameter, then
// -113 for the unknown header.
TEST_P(DrvInstrStackTest, RejectedCommandRaisesAndErrorQueryWalksTheQueue) {
    EXPECT_THROW(instr_->SendCommand("TRIG:SOUR NOWHERE"), InstrFailure);
    EXPECT_EQ(instr_->TakeLastStatus(), driver_status::kInstrumentError);
    EXPECT_THROW(instr_->SendCommand("NO:SUCH:HEADER"), InstrFailure);
    EXPECT_EQ(instr_->TakeLastStatus(), driver_status::kInstrumentError);
    std::vector<int32_t> codes;
    // Ten rounds at most, so a queue that never reports 0 ends in a failed comparison instead of
    // an endless loop.
    for (int guard = 0; guard < 10; ++guard) {
        // Starts at a value other than 0, so an ErrorQuery that left it untouched could not pass
        // for an empty queue.
        int32_t code = 1;
        const char* text = instr_->ErrorQuery(code);
        if (code == 0) break;
        codes.push_back(code);
        EXPECT_NE(text, nullptr);
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{-224, -113}));
    // With the queue emptied, a valid command must pass its error check again; old errors must not
    // stick to it.
    EXPECT_NO_THROW(instr_->SendCommand("TRIG:SOUR BUS"));
    EXPECT_NE(instr_->ErrorMessage(driver_status::kInstrumentError), nullptr);
}

// A reply that comes after its caller gave up must not be taken as the answer to the next query.
// The time-out is far shorter than the delay, 200 against 2500, so the first query cannot get its
// answer in time.
TEST_P(DrvInstrStackTest, TimeOutThenTheNextOperationWorks) {
    instr_->SetTimeout(200);
    InjectFault("SIM:DEL 2500");
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(instr_->GetOperCondition(), InstrFailure);
    EXPECT_EQ(instr_->TakeLastStatus(), VI_ERROR_TMO);
    // The limit of 2000 ms lies below the delay of 2500, which shows that the call ended by its
    // time-out and not by the reply arriving. The clock starts after the fault is injected.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    // The delay has to go before the next queries, which still run under the time-out of 200 and
    // would fail as well.
    InjectFault("SIM:DEL 0");
    EXPECT_STREQ(instr_->GetTrigSource(), "IMM");  // not the late reply
    EXPECT_EQ(instr_->GetOperCondition(), 0);
}

TEST_P(DrvInstrStackTest, DroppedConnectionRaisesAndTheNextOperationWorks) {
    // Query and drop travel in one text, so the connection goes while the driver is waiting for an
    // answer.
    EXPECT_THROW(instr_->QueryString("*IDN?;:SIM:DROP"), InstrFailure);
    EXPECT_EQ(instr_->TakeLastStatus(), kStatusConnectionLost);
    // Nothing is reopened here: the same object and session must recover on their own. The second
    // query then checks that replies still match their questions.
    EXPECT_EQ(instr_->GetOperCondition(), 0);
    EXPECT_STREQ(instr_->GetTrigSource(), "IMM");
}

// Ten channels times 250 triggers make 2500 readings. They are fetched in three parts, and the
// joined result must have no gap, repeat or swap at the seams.
TEST_P(DrvInstrStackTest, FifoOf2500ReadingsReadsAs1000And1000And500) {
    instr_->SetScanList("100:109");
    instr_->SetTrigCount("250");
    instr_->Initiate();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((instr_->GetOperCondition() & kMeasuringBit) &&
           std::chrono::steady_clock::now() < deadline) {
    }
    // Fatal, because the reads below ask for exactly this many.
    ASSERT_EQ(instr_->GetFifoCount(), 2500);
    std::vector<double> all;
    for (int32_t part : {1000, 1000, 500}) {
        // Filled with -1, which no reading can equal, so a slot left unwritten shows up in the
        // comparison.
        std::vector<double> buffer(static_cast<size_t>(part), -1);
        EXPECT_EQ(instr_->ReadFifo(part, buffer.data()), part);
        all.insert(all.end(), buffer.begin(), buffer.end());
    }
    // The whole part is the place in the scan and the thousandths are the scan number from 1.
    // Reading 1234 is place 4 of scan 124, so 4.124; the last one, 2499, is 9.25.
    for (size_t i = 0; i < all.size(); ++i)
        ASSERT_DOUBLE_EQ(all[i],
                         static_cast<double>(i % 10) + static_cast<double>(i / 10 + 1) / 1000)
            << i;
    EXPECT_EQ(instr_->GetFifoCount(), 0);
    // An empty FIFO brings none, whatever was asked for.
    std::vector<double> buffer(10, -1);
    // The count returned is what callers must go by: 0 here, although 10 were asked for.
    EXPECT_EQ(instr_->ReadFifo(10, buffer.data()), 0);
}

// The self-test cancel of the program: the worker waits inside SelfTest while
// the user-interface thread clears the guard, clears the device and resets.
// With the instrument stopped the clear still ends the worker's read at once
// instead of waiting behind it; the clear itself then gives up in its own
// time, and the reset works once the instrument goes on.
INSTANTIATE_TEST_SUITE_P(Transports, DrvInstrStackTest,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);

// Does not use the fixture above, because its two cases each need a simulator of their own with a
// different self-test time.
class DrvInstrSelfTestCancel : public ::testing::TestWithParam<StackTransport> {};

// A worker blocks in SelfTest while this thread clears the device through the same object. The
// worker must end with InstrFailure well before the self-test could finish, and the object must be
// usable afterwards.
TEST_P(DrvInstrSelfTestCancel, DeviceClearEndsTheSelfTestWaitingInAWorker) {
    struct Case {
        const char* what;
        bool stopped;
    };
    const Case cases[] = {{"the instrument runs", false}, {"the instrument is stopped", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The self-test times, 5000 and 60000, lie above the limits of 4 and 15 seconds checked
        // below, so a self-test that simply ran to its end could not pass for a cancelled one.
        LiveStack stack(SimArguments(GetParam(), {"--test-time", c.stopped ? "60000" : "5000"}));
        ASSERT_EQ(stack.Error(), "");
        RouteTable(stack, GetParam());
        uint32_t session = stack.Open();
        ASSERT_NE(session, 0u);
        stack.Api().timeOut(session, 30000);
        stack.Api().errorQueryDetect(session, 1);
        // Declared after stack, so it is destroyed before it at the end of each round.
        CDrvInstrObj instr(session, stack.TakeLibrary());
        // A plain bool is enough: the worker writes it and this thread reads it only after join.
        // The done flag is atomic because it is looked at while the worker is still running.
        bool failed = false;
        std::atomic<bool> done{false};
        auto start = std::chrono::steady_clock::now();
        std::thread worker([&] {
            // The exception has to be caught inside the thread, since one leaving a std::thread
            // function ends the whole process.
            try {
                instr.SelfTest();
            } catch (const InstrFailure&) {
                failed = true;
            }
            // Set on both ways out, failure or not, so that the clearing below learns that the
            // worker has finished.
            done = true;
        });
        EXPECT_TRUE(stack.WaitForLogLine("*TST?", 5000));  // the worker is at its read
        EXPECT_TRUE(instr.GetInProgress());
        // The guard is cleared from this thread while the worker is still inside SelfTest, and
        // before the clear, in the order the program uses.
        instr.SetInProgress(0);
        // Stopped only after *TST? was seen in the log; stopped any earlier, the simulator might
        // never have received it.
        if (c.stopped) {
            ASSERT_TRUE(stack.Sim().Suspend());
        }
        bool clearFailed = false;
        // The clear catches its own failure and notes it, so nothing is thrown through
        // ClearUntilDone. Once set, clearFailed stays set, even if a later call succeeds.
        EXPECT_TRUE(ClearUntilDone(
            [&] {
                try {
                    instr.DeviceClear();
                } catch (const InstrFailure&) {
                    clearFailed = true;
                }
            },
            done));
        worker.join();
        EXPECT_TRUE(failed);
        EXPECT_EQ(clearFailed, c.stopped);  // a stopped instrument never confirms the clear
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::seconds(c.stopped ? 15 : 4));
        // The status is taken and dropped: which one the two threads left behind is not part of
        // the test.
        instr.TakeLastStatus();
        if (c.stopped) {
            // The simulator must run again before Reset, whose error check needs an answer.
            ASSERT_TRUE(stack.Sim().Resume());
        }
        EXPECT_NO_THROW(instr.Reset());
        EXPECT_STREQ(instr.GetTrigSource(), "IMM");  // no late self-test reply in the way
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, DrvInstrSelfTestCancel,
                         ::testing::Values(StackTransport::kTcp, StackTransport::kVxi11),
                         TransportName);

}  // namespace
