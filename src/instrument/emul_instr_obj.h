// The instrument used when no hardware can be reached: it keeps in memory the
// settings the panels write and answers them back, and never fails.
//
// The user-interface thread and the worker threads share the object, so its
// state sits behind one lock. Text results are kept like the live
// instrument's, per operation and per thread (text_results.h).
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "instrument/emul_scp_state.h"
#include "instrument/instr_codes.h"
#include "instrument/instr_obj.h"

class CEmulInstrObj : public CInstrObj {
public:
    static constexpr int kSampleTimerCount = 6;
    static constexpr int kScanListCount = 5;

    CEmulInstrObj();
    ~CEmulInstrObj() override;

    void Reset() override;
    const char* SelfTest() override;
    void SetTimeout(int32_t milliseconds) override;
    int32_t GetTimeout() override;
    const char* GetTrigSource() override;
    void SetTrigSource(const char* value) override;
    const char* GetArmSource() override;
    void SetArmSource(const char* value) override;
    ScpRecord* GetScpRecord(int32_t channel) override;

    void SetInputFilterFreq(const char* list, const char* value) override;
    void SetOutputVoltAmpl(const char* list, const char* value) override;
    void SetInputGain(const char* list, const char* value) override;
    void SetInputLow(const char* list, const char* value) override;
    const char* GetInputFilterFreq(const char* chan) override;
    const char* GetOutputVoltAmpl(const char* chan) override;
    const char* GetInputGain(const char* chan) override;
    const char* GetInputLow(const char* chan) override;
    void SetOutputCurrAmpl(const char* list, const char* value) override;
    int32_t GetOutputCurrAmpl(const char* chan) override;
    void SetOutputCurrState(const char* list, const char* value) override;
    int32_t GetOutputCurrState(const char* chan) override;
    const char* QueryString(const char* query) override;
    void SetStrainGageFactor(const char* list, const char* value) override;
    void SetStrainExcitation(const char* list, const char* value) override;
    void SetStrainPoisson(const char* list, const char* value) override;
    const char* GetStrainGageFactor(const char* list) override;
    const char* GetStrainExcitation(const char* list) override;
    const char* GetStrainPoisson(const char* list) override;
    const char* GetSampleTimer(int32_t which) override;
    void DefineScanList(int32_t which, const char* list) override;
    const char* GetScanList(int32_t which) override;
    // Null when first..first + count - 1 does not lie within the table.
    const double* ReadCvt(int32_t first, int32_t count) override;
    void SetFuncResistance(const char* list, const char* current, const char* range) override;
    void DropEmulScp(int32_t position) override;
    double GetTrigTimer() override;
    void SetTrigTimer(double seconds) override;
    void SetTrigTimerMode(const char* value) override;
    const char* GetTrigTimerMode() override;
    const char* GetTrigCount() override;
    void SetTrigCount(const char* value) override;
    void SetFilterState(const char* value) override;
    const char* GetFilterState() override;
    std::optional<EmulScpState> GetEmulScpState(int32_t position) override;

    // What the emulation does not model answers harmlessly: a success, an
    // empty or fixed reply, nothing kept.
    int32_t GetQuesCondition() override { return 0; }
    int32_t GetQuesCondition2() override { return 0; }
    int32_t GetOperEvent() override { return 0; }
    int32_t GetOperCondition() override { return 0; }
    void SetOpc() override {}
    int32_t QueryOpc() override { return 1; }
    int32_t GetStatusByte() override { return 0; }
    const char* ErrorQuery(int32_t& code) override {
        code = 0;
        return nullptr;
    }
    int32_t TakeLastStatus() override { return 0; }
    void ClearStatus() override {}
    const char* ErrorMessage(int32_t /*status*/) override { return nullptr; }
    void SendCommand(const char* /*command*/) override {}
    void SetScanList(const char* /*listOrText*/) override {}
    void SetSampleTimer(const char* /*value*/) override {}
    void Initiate() override {}
    void SetFuncStrain(const char* /*list*/, const char* /*bridge*/,
                       const char* /*range*/) override {}
    void SetFuncTemperature(const char* /*list*/, const char* /*sensor*/,
                            const char* /*range*/) override {}
    void SetFuncVoltage(const char* /*list*/, const char* /*range*/) override {}
    void SetLimitLowData(const char* /*list*/, double /*limit*/) override {}
    void SetLimitUpperData(const char* /*list*/, double /*limit*/) override {}
    void CalTare(const char* /*list*/) override {}
    int32_t QueryCalTare() override { return 0; }
    void CalStoreTare() override {}
    void CalTareReset() override {}
    void Abort() override {}
    void ResetCvt() override {}
    void SetLimitOn(const char* /*list*/) override {}
    void SetLimitLowOn(const char* /*list*/) override {}
    void SetLimitUpperOn(const char* /*list*/) override {}
    CumulativeLimits* GetCumulativeLimits(CumulativeLimits* record) override {
        *record = CumulativeLimits{};
        return record;
    }
    void TrigImmediate() override {}
    void InitContOff() override {}
    void InitContOn() override {}
    int32_t GetFifoCount() override { return 0; }
    int32_t ReadFifo(int32_t /*count*/, double* /*readings*/) override { return 0; }
    void SetFifoMode(const char* /*value*/) override {}
    void ResetFifo() override {}
    void DeviceClear() override {}
    void SetInputFilterState(const char* /*list*/, const char* /*value*/) override {}
    void SetOutputTtlTrig(int32_t /*line*/, const char* /*value*/) override {}
    void SetOutputPolarity(const char* /*list*/, const char* /*value*/) override {}
    void SetInputPolarity(const char* /*list*/, const char* /*value*/) override {}
    void SetOutputType(const char* /*list*/, const char* /*value*/) override {}
    void SetTtlTrigSource(const char* /*value*/) override {}
    void GetInputFilterState(const char* list, char* buf) override;
    void GetOutputTtlTrig(int32_t line, char* buf) override;
    void GetOutputPolarity(const char* list, char* buf) override;
    void GetOutputType(const char* list, char* buf) override;
    void GetTtlTrigSource(char* buf) override;
    void GetInputPolarity(const char* list, char* buf) override;
    void SetSenseFunction(const char* /*list*/, int32_t /*kind*/) override {}
    void SetRefTemperature(const char* /*value*/) override {}
    void SetRefChannel(const char* /*list*/, const char* /*refList*/) override {}
    void SetReference(const char* /*list*/, const char* /*type*/, const char* /*subType*/,
                      const char* /*range*/) override {}
    void SetTotalizerResetMode(const char* /*list*/, const char* /*value*/) override {}
    void SetFreqAperture(const char* /*list*/, const char* /*value*/) override {}
    void SetStrainUnstrained(const char* /*list*/, const char* /*value*/) override {}
    void SetSourceFm(const char* /*list*/, const char* /*value*/) override {}
    void SetSourceFunction(const char* /*list*/, const char* /*function*/) override {}
    void SetSourcePulm(const char* /*list*/, const char* /*value*/) override {}
    void SetPulsePeriod(const char* /*list*/, const char* /*value*/) override {}
    void SetPulseWidth(const char* /*list*/, const char* /*value*/) override {}
    void DownloadAlgorithm(const char* /*name*/, const char* /*swapSize*/,
                           const char* /*source*/) override {}
    void SetAlgScalar(const char* /*algorithm*/, const char* /*variable*/,
                      const char* /*value*/) override {}
    void AlgUpdate() override {}
    void SetAlgArray(const char* /*algorithm*/, const char* /*array*/, const double* /*values*/,
                     int32_t /*count*/) override {}
    const char* Calibrate() override;
    const char* GetScpType(int32_t channel) override;
    void RevisionQuery(char* driverRevision, char* firmwareRevision) override;
    void SetDebounceTime(const char* /*list*/, double /*seconds*/) override {}
    void CalStoreAdc() override {}
    const char* GetThresholdLevel(const char* list) override;
    bool SetTraceCallback(TraceLineCallback /*callback*/, void* /*context*/) override {
        return false;
    }

    // The averaging fields, under the lock because threads share them.
    int32_t GetAverageCount() override;
    const char* GetAverageState() override;
    void SetAverageState(const char* value) override;
    void SetAverageCount(int32_t value) override;

private:
    // A text field of EmulScpState and an integer one.
    using TextField = std::string (EmulScpState::*)[EmulScpState::kChannels];
    using IntField = int32_t (EmulScpState::*)[EmulScpState::kChannels];

    // The state and element that channel (0..63 or 100..163) addresses, or
    // null. Called under the lock.
    EmulScpState* Locate(long channel, int* element);
    void StoreText(const char* list, TextField field, const std::string& value);
    void StoreInt(const char* list, IntField field, int32_t value);
    const char* ReadText(const char* chan, TextField field, const char* operation);
    int32_t ReadInt(const char* chan, IntField field, int32_t none);

    std::mutex mutex_;
    int32_t timeout_ = 10000;
    std::string trigSource_ = "IMM";
    std::string armSource_ = "IMM";
    std::unique_ptr<EmulScpState> scpStates_[kScpCount];
    std::string sampleTimers_[kSampleTimerCount];
    std::string scanLists_[kScanListCount];
    double trigTimer_ = 0.001;
    std::string trigTimerMode_ = "ASYN";
    std::string trigCount_ = "1";
    std::string filterState_ = "OFF";
};
