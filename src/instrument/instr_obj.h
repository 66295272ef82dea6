// The abstract instrument: one virtual operation per instrument command or
// query the panels need. The operations are pure, so the live instrument
// (CDrvInstrObj) and the emulated one (CEmulInstrObj) must each give every
// one of them a body; a forgotten override does not build. Only what one side
// alone has keeps a default here: the reserved slots, the time-out read back,
// the emulation's SCP records and state, and the operation guard.
//
// Text results are read-only pointers to texts kept per operation and per
// thread (text_results.h); a caller's text stays valid until its own next call
// of that operation. A null pointer means "no reply" and callers treat it as
// an empty text.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "instrument/emul_scp_state.h"

// One signal-conditioning plug-on position as the emulation describes it.
struct ScpRecord {
    std::string description;
    int32_t firstChannel = -1;
    int32_t lastChannel = -1;  // negative: firstChannel + 7
    int32_t typeCode = -1;     // -1: none
};

// The four cumulative limit flags read back from the instrument.
struct CumulativeLimits {
    int16_t values[4] = {0, 0, 0, 0};
};

// Raised by a live operation that failed; the status stays in the object
// until TakeLastStatus reads it.
struct InstrFailure {};

class CInstrObj {
public:
    static constexpr int kScpCount = 8;

    CInstrObj();
    virtual ~CInstrObj();
    CInstrObj(const CInstrObj&) = delete;
    CInstrObj& operator=(const CInstrObj&) = delete;

    virtual void Reset() = 0;
    virtual int32_t GetQuesCondition() = 0;
    virtual int32_t GetQuesCondition2() = 0;
    virtual int32_t GetOperEvent() = 0;
    virtual int32_t GetOperCondition() = 0;
    virtual const char* SelfTest() = 0;
    virtual void ReservedA() {}
    virtual void ReservedB() {}
    virtual void SetOpc() = 0;
    virtual int32_t QueryOpc() = 0;
    virtual void ReservedC() {}
    virtual int32_t GetStatusByte() = 0;
    virtual void ReservedD() {}
    virtual void SetTimeout(int32_t milliseconds) = 0;
    virtual int32_t GetTimeout() { return 0; }
    virtual const char* ErrorQuery(int32_t& code) = 0;
    virtual int32_t TakeLastStatus() = 0;
    virtual int32_t ReservedE() { return -1; }
    virtual int32_t ReservedF() { return -1; }
    virtual void ClearStatus() = 0;
    virtual const char* ErrorMessage(int32_t status) = 0;
    virtual int32_t ReservedG() { return 0; }
    virtual const char* GetTrigSource() = 0;
    virtual void SetTrigSource(const char* value) = 0;
    virtual const char* GetArmSource() = 0;
    virtual void SetArmSource(const char* value) = 0;
    virtual ScpRecord* GetScpRecord(int32_t /*channel*/) { return nullptr; }
    virtual void SetInputFilterFreq(const char* list, const char* value) = 0;
    virtual void SetOutputVoltAmpl(const char* list, const char* value) = 0;
    virtual void SetInputGain(const char* list, const char* value) = 0;
    virtual void SetInputLow(const char* list, const char* value) = 0;
    virtual const char* GetInputFilterFreq(const char* chan) = 0;
    virtual const char* GetOutputVoltAmpl(const char* chan) = 0;
    virtual const char* GetInputGain(const char* chan) = 0;
    virtual const char* GetInputLow(const char* chan) = 0;
    virtual void SetOutputCurrAmpl(const char* list, const char* value) = 0;
    // 0: minimum amplitude, 1: any other
    virtual int32_t GetOutputCurrAmpl(const char* chan) = 0;
    virtual void SetOutputCurrState(const char* list, const char* value) = 0;
    // 0: on, 1: off
    virtual int32_t GetOutputCurrState(const char* chan) = 0;
    virtual const char* QueryString(const char* query) = 0;
    virtual void SendCommand(const char* command) = 0;
    virtual void SetScanList(const char* listOrText) = 0;
    virtual void SetStrainGageFactor(const char* list, const char* value) = 0;
    virtual void SetStrainExcitation(const char* list, const char* value) = 0;
    virtual void SetStrainPoisson(const char* list, const char* value) = 0;
    virtual const char* GetStrainGageFactor(const char* list) = 0;
    virtual const char* GetStrainExcitation(const char* list) = 0;
    virtual const char* GetStrainPoisson(const char* list) = 0;
    virtual void SetSampleTimer(const char* value) = 0;
    virtual const char* GetSampleTimer(int32_t which) = 0;
    virtual void DefineScanList(int32_t which, const char* list) = 0;
    virtual const char* GetScanList(int32_t which) = 0;
    virtual const double* ReadCvt(int32_t first, int32_t count) = 0;
    virtual void SetFuncResistance(const char* list, const char* current, const char* range) = 0;
    virtual void Initiate() = 0;
    virtual void ReservedH(int32_t /*value*/) {}
    virtual void DropEmulScp(int32_t /*position*/) {}
    virtual double GetTrigTimer() = 0;
    virtual void SetTrigTimer(double seconds) = 0;
    virtual void SetTrigTimerMode(const char* value) = 0;
    virtual const char* GetTrigTimerMode() = 0;
    virtual const char* GetTrigCount() = 0;
    virtual void SetTrigCount(const char* value) = 0;
    virtual void SetFuncStrain(const char* list, const char* bridge, const char* range) = 0;
    virtual void SetFuncTemperature(const char* list, const char* sensor, const char* range) = 0;
    virtual void SetFuncVoltage(const char* list, const char* range) = 0;
    virtual void SetLimitLowData(const char* list, double limit) = 0;
    virtual void SetLimitUpperData(const char* list, double limit) = 0;
    virtual void CalTare(const char* list) = 0;
    virtual int32_t QueryCalTare() = 0;
    virtual void CalStoreTare() = 0;
    virtual void CalTareReset() = 0;
    virtual void SetFilterState(const char* value) = 0;
    virtual const char* GetFilterState() = 0;
    virtual void Abort() = 0;
    virtual void ResetCvt() = 0;
    virtual void SetLimitOn(const char* list) = 0;
    virtual void SetLimitLowOn(const char* list) = 0;
    virtual void SetLimitUpperOn(const char* list) = 0;
    virtual CumulativeLimits* GetCumulativeLimits(CumulativeLimits* record) = 0;
    virtual void TrigImmediate() = 0;
    virtual int32_t GetAverageCount() = 0;
    virtual const char* GetAverageState() = 0;
    virtual void SetAverageState(const char* value) = 0;
    virtual void SetAverageCount(int32_t value) = 0;
    virtual void InitContOff() = 0;
    virtual void InitContOn() = 0;
    virtual int32_t GetFifoCount() = 0;
    // Reads up to count readings into readings; returns how many came.
    virtual int32_t ReadFifo(int32_t count, double* readings) = 0;
    virtual void SetFifoMode(const char* value) = 0;
    virtual void ResetFifo() = 0;
    virtual int32_t GetInProgress() { return inProgress.load(); }
    virtual void SetInProgress(int32_t value) { inProgress.store(value); }
    // A copy of the emulated settings of an SCP position: the emulated
    // instrument may drop or change them at any time.
    virtual std::optional<EmulScpState> GetEmulScpState(int32_t /*position*/) {
        return std::nullopt;
    }
    virtual void DeviceClear() = 0;
    virtual void SetInputFilterState(const char* list, const char* value) = 0;
    virtual void SetOutputTtlTrig(int32_t line, const char* value) = 0;
    virtual void SetOutputPolarity(const char* list, const char* value) = 0;
    virtual void SetInputPolarity(const char* list, const char* value) = 0;
    virtual void SetOutputType(const char* list, const char* value) = 0;
    virtual void SetTtlTrigSource(const char* value) = 0;
    // The getters below write their reply into a caller buffer of at least
    // kReplyBufferSize characters.
    virtual void GetInputFilterState(const char* list, char* buf) = 0;
    virtual void GetOutputTtlTrig(int32_t line, char* buf) = 0;
    virtual void GetOutputPolarity(const char* list, char* buf) = 0;
    virtual void GetOutputType(const char* list, char* buf) = 0;
    virtual void GetTtlTrigSource(char* buf) = 0;
    virtual void GetInputPolarity(const char* list, char* buf) = 0;
    // kind: 1 frequency, 2 totalize, any other conductance
    virtual void SetSenseFunction(const char* list, int32_t kind) = 0;
    virtual void SetRefTemperature(const char* value) = 0;
    virtual void SetRefChannel(const char* list, const char* refList) = 0;
    virtual void SetReference(const char* list, const char* type, const char* subType,
                              const char* range) = 0;
    virtual void SetTotalizerResetMode(const char* list, const char* value) = 0;
    virtual void SetFreqAperture(const char* list, const char* value) = 0;
    virtual void SetStrainUnstrained(const char* list, const char* value) = 0;
    virtual void SetSourceFm(const char* list, const char* value) = 0;
    virtual void SetSourceFunction(const char* list, const char* function) = 0;
    virtual void SetSourcePulm(const char* list, const char* value) = 0;
    virtual void SetPulsePeriod(const char* list, const char* value) = 0;
    virtual void SetPulseWidth(const char* list, const char* value) = 0;
    virtual void DownloadAlgorithm(const char* name, const char* swapSize, const char* source) = 0;
    virtual void SetAlgScalar(const char* algorithm, const char* variable, const char* value) = 0;
    virtual void AlgUpdate() = 0;
    virtual void SetAlgArray(const char* algorithm, const char* array, const double* values,
                             int32_t count) = 0;
    // Empty text when the calibration passed.
    virtual const char* Calibrate() = 0;
    virtual const char* GetScpType(int32_t channel) = 0;
    // Both buffers hold at least kReplyBufferSize characters.
    virtual void RevisionQuery(char* driverRevision, char* firmwareRevision) = 0;
    virtual void SetDebounceTime(const char* list, double seconds) = 0;
    virtual void CalStoreAdc() = 0;
    virtual const char* GetThresholdLevel(const char* list) = 0;
    // Hands every line of the driver's SCPI trace to callback as well, on the
    // thread of each call; null stops it. False when the instrument has no
    // such trace (emulated, or a driver without it).
    using TraceLineCallback = void (*)(const char* line, void* context);
    virtual bool SetTraceCallback(TraceLineCallback callback, void* context) = 0;

    // Index 0..7 of the record holding channel (100..163 or 0..63), or -1.
    int32_t FindScp(int32_t channel) const;

    // Sets inProgress from 0 to 1 in one atomic step; false when it was
    // already 1. The live instrument guards its operations with it.
    bool TryEnterOperation() {
        int32_t expected = 0;
        return inProgress.compare_exchange_strong(expected, 1);
    }

    static constexpr int kReplyBufferSize = 256;

    uint32_t session = 0;
    int32_t isLive = 0;
    ScpRecord scpTable[kScpCount];
    int32_t averageCount = 0;
    std::string averageState;
    std::atomic<int32_t> inProgress{0};
};
