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

    // Base answers, taken under the lock because they use shared fields.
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
