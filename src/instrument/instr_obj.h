// The abstract instrument: one virtual operation per instrument command or
// query the panels need, each with a harmless default body. The live and the
// emulated instruments override what they implement.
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

    virtual void Reset() {}
    virtual int32_t GetQuesCondition() { return 0; }
    virtual int32_t GetQuesCondition2() { return 0; }
    virtual int32_t GetOperEvent() { return 0; }
    virtual int32_t GetOperCondition() { return 0; }
    virtual const char* SelfTest() { return nullptr; }
    virtual void ReservedA() {}
    virtual void ReservedB() {}
    virtual void SetOpc() {}
    virtual int32_t QueryOpc() { return 1; }
    virtual void ReservedC() {}
    virtual int32_t GetStatusByte() { return 0; }
    virtual void ReservedD() {}
    virtual void SetTimeout(int32_t /*milliseconds*/) {}
    virtual int32_t GetTimeout() { return 0; }
    virtual const char* ErrorQuery(int32_t& code) {
        code = 0;
        return nullptr;
    }
    virtual int32_t TakeLastStatus() { return 0; }
    virtual int32_t ReservedE() { return -1; }
    virtual int32_t ReservedF() { return -1; }
    virtual void ClearStatus() {}
    virtual const char* ErrorMessage(int32_t /*status*/) { return nullptr; }
    virtual int32_t ReservedG() { return 0; }
    virtual const char* GetTrigSource() { return nullptr; }
    virtual void SetTrigSource(const char* /*value*/) {}
    virtual const char* GetArmSource() { return nullptr; }
    virtual void SetArmSource(const char* /*value*/) {}
    virtual ScpRecord* GetScpRecord(int32_t /*channel*/) { return nullptr; }
    virtual void SetInputFilterFreq(const char* /*list*/, const char* /*value*/) {}
    virtual void SetOutputVoltAmpl(const char* /*list*/, const char* /*value*/) {}
    virtual void SetInputGain(const char* /*list*/, const char* /*value*/) {}
    virtual void SetInputLow(const char* /*list*/, const char* /*value*/) {}
    virtual const char* GetInputFilterFreq(const char* /*chan*/) { return nullptr; }
    virtual const char* GetOutputVoltAmpl(const char* /*chan*/) { return nullptr; }
    virtual const char* GetInputGain(const char* /*chan*/) { return nullptr; }
    virtual const char* GetInputLow(const char* /*chan*/) { return nullptr; }
    virtual void SetOutputCurrAmpl(const char* /*list*/, const char* /*value*/) {}
    // 0: minimum amplitude, 1: any other
    virtual int32_t GetOutputCurrAmpl(const char* /*chan*/) { return 0; }
    virtual void SetOutputCurrState(const char* /*list*/, const char* /*value*/) {}
    // 0: on, 1: off
    virtual int32_t GetOutputCurrState(const char* /*chan*/) { return 0; }
    virtual const char* QueryString(const char* /*query*/) { return nullptr; }
    virtual void SendCommand(const char* /*command*/) {}
    virtual void SetScanList(const char* /*listOrText*/) {}
    virtual void SetStrainGageFactor(const char* /*list*/, const char* /*value*/) {}
    virtual void SetStrainExcitation(const char* /*list*/, const char* /*value*/) {}
    virtual void SetStrainPoisson(const char* /*list*/, const char* /*value*/) {}
    virtual const char* GetStrainGageFactor(const char* /*list*/) { return nullptr; }
    virtual const char* GetStrainExcitation(const char* /*list*/) { return nullptr; }
    virtual const char* GetStrainPoisson(const char* /*list*/) { return nullptr; }
    virtual void SetSampleTimer(const char* /*value*/) {}
    virtual const char* GetSampleTimer(int32_t /*which*/) { return nullptr; }
    virtual void DefineScanList(int32_t /*which*/, const char* /*list*/) {}
    virtual const char* GetScanList(int32_t /*which*/) { return nullptr; }
    virtual const double* ReadCvt(int32_t /*first*/, int32_t /*count*/) { return nullptr; }
    virtual void SetFuncResistance(const char* /*list*/, const char* /*current*/,
                                   const char* /*range*/) {}
    virtual void Initiate() {}
    virtual void ReservedH(int32_t /*value*/) {}
    virtual void DropEmulScp(int32_t /*position*/) {}
    virtual double GetTrigTimer() { return 0.0; }
    virtual void SetTrigTimer(double /*seconds*/) {}
    virtual void SetTrigTimerMode(const char* /*value*/) {}
    virtual const char* GetTrigTimerMode() { return nullptr; }
    virtual const char* GetTrigCount() { return nullptr; }
    virtual void SetTrigCount(const char* /*value*/) {}
    virtual void SetFuncStrain(const char* /*list*/, const char* /*bridge*/,
                               const char* /*range*/) {}
    virtual void SetFuncTemperature(const char* /*list*/, const char* /*sensor*/,
                                    const char* /*range*/) {}
    virtual void SetFuncVoltage(const char* /*list*/, const char* /*range*/) {}
    virtual void SetLimitLowData(const char* /*list*/, double /*limit*/) {}
    virtual void SetLimitUpperData(const char* /*list*/, double /*limit*/) {}
    virtual void CalTare(const char* /*list*/) {}
    virtual int32_t QueryCalTare() { return 0; }
    virtual void CalStoreTare() {}
    virtual void CalTareReset() {}
    virtual void SetFilterState(const char* /*value*/) {}
    virtual const char* GetFilterState() { return nullptr; }
    virtual void Abort() {}
    virtual void ResetCvt() {}
    virtual void SetLimitOn(const char* /*list*/) {}
    virtual void SetLimitLowOn(const char* /*list*/) {}
    virtual void SetLimitUpperOn(const char* /*list*/) {}
    virtual CumulativeLimits* GetCumulativeLimits(CumulativeLimits* record) {
        *record = CumulativeLimits{};
        return record;
    }
    virtual void TrigImmediate() {}
    virtual int32_t GetAverageCount() { return averageCount; }
    virtual const char* GetAverageState();
    virtual void SetAverageState(const char* value) { averageState = value ? value : ""; }
    virtual void SetAverageCount(int32_t value) { averageCount = value; }
    virtual void InitContOff() {}
    virtual void InitContOn() {}
    virtual int32_t GetFifoCount() { return 0; }
    // Reads up to count readings into readings; returns how many came.
    virtual int32_t ReadFifo(int32_t /*count*/, double* /*readings*/) { return 0; }
    virtual void SetFifoMode(const char* /*value*/) {}
    virtual void ResetFifo() {}
    virtual int32_t GetInProgress() { return inProgress.load(); }
    virtual void SetInProgress(int32_t value) { inProgress.store(value); }
    // A copy of the emulated settings of an SCP position: the emulated
    // instrument may drop or change them at any time.
    virtual std::optional<EmulScpState> GetEmulScpState(int32_t /*position*/) {
        return std::nullopt;
    }
    virtual void DeviceClear() {}
    virtual void SetInputFilterState(const char* /*list*/, const char* /*value*/) {}
    virtual void SetOutputTtlTrig(int32_t /*line*/, const char* /*value*/) {}
    virtual void SetOutputPolarity(const char* /*list*/, const char* /*value*/) {}
    virtual void SetInputPolarity(const char* /*list*/, const char* /*value*/) {}
    virtual void SetOutputType(const char* /*list*/, const char* /*value*/) {}
    virtual void SetTtlTrigSource(const char* /*value*/) {}
    // The getters below write their reply into a caller buffer of at least
    // kReplyBufferSize characters.
    virtual void GetInputFilterState(const char* list, char* buf);
    virtual void GetOutputTtlTrig(int32_t line, char* buf);
    virtual void GetOutputPolarity(const char* list, char* buf);
    virtual void GetOutputType(const char* list, char* buf);
    virtual void GetTtlTrigSource(char* buf);
    virtual void GetInputPolarity(const char* list, char* buf);
    // kind: 1 frequency, 2 totalize, any other conductance
    virtual void SetSenseFunction(const char* /*list*/, int32_t /*kind*/) {}
    virtual void SetRefTemperature(const char* /*value*/) {}
    virtual void SetRefChannel(const char* /*list*/, const char* /*refList*/) {}
    virtual void SetReference(const char* /*list*/, const char* /*type*/, const char* /*subType*/,
                              const char* /*range*/) {}
    virtual void SetTotalizerResetMode(const char* /*list*/, const char* /*value*/) {}
    virtual void SetFreqAperture(const char* /*list*/, const char* /*value*/) {}
    virtual void SetStrainUnstrained(const char* /*list*/, const char* /*value*/) {}
    virtual void SetSourceFm(const char* /*list*/, const char* /*value*/) {}
    virtual void SetSourceFunction(const char* /*list*/, const char* /*function*/) {}
    virtual void SetSourcePulm(const char* /*list*/, const char* /*value*/) {}
    virtual void SetPulsePeriod(const char* /*list*/, const char* /*value*/) {}
    virtual void SetPulseWidth(const char* /*list*/, const char* /*value*/) {}
    virtual void DownloadAlgorithm(const char* /*name*/, const char* /*swapSize*/,
                                   const char* /*source*/) {}
    virtual void SetAlgScalar(const char* /*algorithm*/, const char* /*variable*/,
                              const char* /*value*/) {}
    virtual void AlgUpdate() {}
    virtual void SetAlgArray(const char* /*algorithm*/, const char* /*array*/,
                             const double* /*values*/, int32_t /*count*/) {}
    // Empty text when the calibration passed.
    virtual const char* Calibrate();
    virtual const char* GetScpType(int32_t channel);
    // Both buffers hold at least kReplyBufferSize characters.
    virtual void RevisionQuery(char* driverRevision, char* firmwareRevision);
    virtual void SetDebounceTime(const char* /*list*/, double /*seconds*/) {}
    virtual void CalStoreAdc() {}
    virtual const char* GetThresholdLevel(const char* list);
    // Hands every line of the driver's SCPI trace to callback as well, on the
    // thread of each call; null stops it. False when the instrument has no
    // such trace (emulated, or a driver without it).
    using TraceLineCallback = void (*)(const char* line, void* context);
    virtual bool SetTraceCallback(TraceLineCallback /*callback*/, void* /*context*/) {
        return false;
    }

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
