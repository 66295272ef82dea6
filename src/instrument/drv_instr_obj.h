// The live instrument: every operation becomes one or two calls into the
// instrument driver library, most of them SCPI text through the library's
// generic command and query functions.
//
// Each driver call runs under the reentrancy guard: a call that starts while
// another one is inside the driver fails at once with kStatusReentrant and
// sends nothing. A negative driver status is kept for TakeLastStatus and
// raises InstrFailure; the object stays usable after any failure.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "instrument/instr_codes.h"
#include "instrument/instr_obj.h"
#include "kvd5830_driver.h"
#include "platform/shared_library.h"

class CDrvInstrObj : public CInstrObj {
public:
    // Binds the driver functions from library (which the object then owns and
    // unloads when destroyed). Raises InstrFailure when one is missing.
    CDrvInstrObj(uint32_t session, SharedLibrary library);
    ~CDrvInstrObj() override;

    // Session and driver-level operations.
    const char* SelfTest() override;
    void SetTimeout(int32_t milliseconds) override;
    const char* ErrorQuery(int32_t& code) override;
    int32_t TakeLastStatus() override;
    const char* ErrorMessage(int32_t status) override;
    void DeviceClear() override;
    void DownloadAlgorithm(const char* name, const char* swapSize, const char* source) override;
    void SetAlgArray(const char* algorithm, const char* array, const double* values,
                     int32_t count) override;
    void RevisionQuery(char* driverRevision, char* firmwareRevision) override;
    // Through the driver's optional kvd5830_setTraceCallback.
    bool SetTraceCallback(TraceLineCallback callback, void* context) override;

    // Common commands and status.
    void Reset() override;
    void SetOpc() override;
    int32_t QueryOpc() override;
    void ClearStatus() override;
    int32_t GetStatusByte() override;
    int32_t GetQuesCondition() override;
    int32_t GetQuesCondition2() override;
    int32_t GetOperEvent() override;
    int32_t GetOperCondition() override;
    void SendCommand(const char* command) override;
    const char* QueryString(const char* query) override;

    // Trigger and arm.
    const char* GetTrigSource() override;
    void SetTrigSource(const char* value) override;
    const char* GetArmSource() override;
    void SetArmSource(const char* value) override;
    double GetTrigTimer() override;
    void SetTrigTimer(double seconds) override;
    const char* GetTrigTimerMode() override;
    void SetTrigTimerMode(const char* value) override;
    const char* GetTrigCount() override;
    void SetTrigCount(const char* value) override;
    void Initiate() override;
    void InitContOff() override;
    void InitContOn() override;
    void TrigImmediate() override;
    void Abort() override;

    // Scan lists and sample timer.
    void SetScanList(const char* listOrText) override;
    void DefineScanList(int32_t which, const char* list) override;
    const char* GetScanList(int32_t which) override;
    void SetSampleTimer(const char* value) override;
    const char* GetSampleTimer(int32_t which) override;

    // Current value table and FIFO.
    const double* ReadCvt(int32_t first, int32_t count) override;
    void ResetCvt() override;
    int32_t GetFifoCount() override;
    int32_t ReadFifo(int32_t count, double* readings) override;
    void SetFifoMode(const char* value) override;
    void ResetFifo() override;

    // Filter and averaging.
    void SetFilterState(const char* value) override;
    const char* GetFilterState() override;
    int32_t GetAverageCount() override;
    const char* GetAverageState() override;
    void SetAverageState(const char* value) override;
    void SetAverageCount(int32_t value) override;

    // Calibration, SCP identification and algorithm variables.
    void CalTare(const char* list) override;
    int32_t QueryCalTare() override;
    void CalStoreTare() override;
    void CalTareReset() override;
    const char* Calibrate() override;
    void CalStoreAdc() override;
    const char* GetScpType(int32_t channel) override;
    void SetAlgScalar(const char* algorithm, const char* variable, const char* value) override;
    void AlgUpdate() override;

    // Input and output settings.
    void SetInputGain(const char* list, const char* value) override;
    const char* GetInputGain(const char* chan) override;
    void SetInputFilterFreq(const char* list, const char* value) override;
    const char* GetInputFilterFreq(const char* chan) override;
    void SetInputFilterState(const char* list, const char* value) override;
    void GetInputFilterState(const char* list, char* buf) override;
    void SetInputLow(const char* list, const char* value) override;
    const char* GetInputLow(const char* chan) override;
    void SetInputPolarity(const char* list, const char* value) override;
    void GetInputPolarity(const char* list, char* buf) override;
    void SetDebounceTime(const char* list, double seconds) override;
    const char* GetThresholdLevel(const char* list) override;
    void SetOutputVoltAmpl(const char* list, const char* value) override;
    const char* GetOutputVoltAmpl(const char* chan) override;
    void SetOutputCurrAmpl(const char* list, const char* value) override;
    int32_t GetOutputCurrAmpl(const char* chan) override;
    void SetOutputCurrState(const char* list, const char* value) override;
    int32_t GetOutputCurrState(const char* chan) override;
    void SetOutputPolarity(const char* list, const char* value) override;
    void GetOutputPolarity(const char* list, char* buf) override;
    void SetOutputType(const char* list, const char* value) override;
    void GetOutputType(const char* list, char* buf) override;
    void SetOutputTtlTrig(int32_t line, const char* value) override;
    void GetOutputTtlTrig(int32_t line, char* buf) override;
    void SetTtlTrigSource(const char* value) override;
    void GetTtlTrigSource(char* buf) override;

    // Strain.
    void SetStrainGageFactor(const char* list, const char* value) override;
    const char* GetStrainGageFactor(const char* list) override;
    void SetStrainExcitation(const char* list, const char* value) override;
    const char* GetStrainExcitation(const char* list) override;
    void SetStrainPoisson(const char* list, const char* value) override;
    const char* GetStrainPoisson(const char* list) override;
    void SetStrainUnstrained(const char* list, const char* value) override;

    // Sense functions and references.
    void SetFuncVoltage(const char* list, const char* range) override;
    void SetFuncResistance(const char* list, const char* current, const char* range) override;
    void SetFuncStrain(const char* list, const char* bridge, const char* range) override;
    void SetFuncTemperature(const char* list, const char* sensor, const char* range) override;
    void SetSenseFunction(const char* list, int32_t kind) override;
    void SetFreqAperture(const char* list, const char* value) override;
    void SetTotalizerResetMode(const char* list, const char* value) override;
    void SetRefTemperature(const char* value) override;
    void SetRefChannel(const char* list, const char* refList) override;
    void SetReference(const char* list, const char* type, const char* subType,
                      const char* range) override;

    // Limits.
    void SetLimitLowData(const char* list, double limit) override;
    void SetLimitUpperData(const char* list, double limit) override;
    void SetLimitOn(const char* list) override;
    void SetLimitLowOn(const char* list) override;
    void SetLimitUpperOn(const char* list) override;
    CumulativeLimits* GetCumulativeLimits(CumulativeLimits* record) override;

    // Source channels.
    void SetSourceFunction(const char* list, const char* function) override;
    void SetSourceFm(const char* list, const char* value) override;
    void SetSourcePulm(const char* list, const char* value) override;
    void SetPulsePeriod(const char* list, const char* value) override;
    void SetPulseWidth(const char* list, const char* value) override;

private:
    struct DriverFunctions {
        Kvd5830SelfTestFn selfTest = nullptr;
        Kvd5830CmdFn cmd = nullptr;
        Kvd5830CmdStringQFn cmdString = nullptr;
        Kvd5830CmdInt32QFn cmdInt32 = nullptr;
        Kvd5830ReadCvtQFn readCvt = nullptr;
        Kvd5830ReadFifoQFn readFifo = nullptr;
        Kvd5830CmdReal64QFn cmdReal64 = nullptr;
        Kvd5830ErrorMessageFn errorMessage = nullptr;
        Kvd5830ErrorQueryFn errorQuery = nullptr;
        Kvd5830TimeOutFn timeOut = nullptr;
        Kvd5830DclFn dcl = nullptr;
        Kvd5830DownloadAlgFn downloadAlg = nullptr;
        Kvd5830AlgArrayFn algArray = nullptr;
        Kvd5830RevisionQueryFn revisionQuery = nullptr;
    };

    // Text helpers of the command sets.

    // A missing text argument counts as an empty one.
    static const char* OrEmpty(const char* text) { return text ? text : ""; }
    // printf into a string of whatever length the result needs.
    static std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // value converted to upper case, leading and trailing blanks removed.
    static std::string UpperTrimmed(const char* value);
    // The decimal integer at the start of text after leading blanks; 0 when
    // there is none. Out-of-range numbers saturate.
    static long LeadingInteger(const char* text);
    // The decimal real number at the start of text after leading blanks; 0
    // when there is none.
    static double LeadingReal(const char* text);
    // chan normalised to 100..163: 0..63 gain 100, anything else outside
    // 100..163 becomes 100.
    static long NormalisedChannel(const char* chan);

    // Runs one driver call under the reentrancy guard and records its status;
    // raises InstrFailure when refused or when the status is negative.
    template <typename DriverCall>
    int32_t Guarded(DriverCall&& call);
    [[noreturn]] void Refuse();
    [[noreturn]] void Fail(int32_t status);
    void Succeed(int32_t status);

    // Clears the reentrancy guard however the driver call is left.
    class OperationGuard {
    public:
        explicit OperationGuard(std::atomic<int32_t>& flag) : flag_(flag) {}
        ~OperationGuard() { flag_.store(0); }
        OperationGuard(const OperationGuard&) = delete;
        OperationGuard& operator=(const OperationGuard&) = delete;

    private:
        std::atomic<int32_t>& flag_;
    };

    void Command(const std::string& text);
    std::string QueryReply(const std::string& text, int32_t size);
    // The reply kept as the text result of operation (its __func__).
    const char* QueryText(const char* operation, const std::string& text, int32_t size);
    void QueryIntoBuffer(const std::string& text, char* buf);
    int32_t QueryInt(const std::string& text);
    double QueryReal(const std::string& text);

    SharedLibrary library_;
    bool traceCallbackSet_ = false;
    DriverFunctions driver_;
    std::atomic<int32_t> lastStatus_{0};
};

template <typename DriverCall>
int32_t CDrvInstrObj::Guarded(DriverCall&& call) {
    // A failure still waiting for its caller's TakeLastStatus (another
    // thread's refusal, the reader's failure) must not be wiped out by the
    // start of this call; only a leftover success status is cleared.
    int32_t previous = lastStatus_.load();
    while (previous > 0 && !lastStatus_.compare_exchange_weak(previous, 0)) {
    }
    if (!TryEnterOperation()) Refuse();
    int32_t status;
    {
        OperationGuard guard(inProgress);
        status = call();
    }
    if (status < 0) Fail(status);
    Succeed(status);
    return status;
}
