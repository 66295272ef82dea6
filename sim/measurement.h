// The trigger system, the scans and where their readings go: the current
// value table and the FIFO. Time moves on only when Advance is called, which
// the instrument does before every command and on a regular tick.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class Measurement {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCvtSize = 512;
    static constexpr int kCvtBase = 10;  // scan list entry i goes to element 10 + i
    static constexpr double kNoReading = 9.91e37;
    static constexpr double kImmediateScanSeconds = 0.001;
    // A scan list entry per CVT element from kCvtBase on.
    static constexpr size_t kMaxScanList = kCvtSize - kCvtBase;
    // Readings one Advance takes at most to catch up; a longer pause jumps
    // ahead instead, since nobody could have read them anyway.
    static constexpr uint64_t kMaxCatchUpReadings = 1u << 20;

    explicit Measurement(size_t fifoCapacity);

    // The reading of channel in scan number scan (counted from 1 after a reset).
    static double Reading(int channel, uint64_t scan) {
        return (channel - 100) + static_cast<double>(scan) / 1000.0;
    }

    void Reset();
    void Advance(Clock::time_point now);

    // "INIT": false when a measurement is already running.
    bool Initiate(Clock::time_point now);
    void Abort();
    // A software trigger: false when no measurement waits for one.
    bool Trigger(Clock::time_point now);
    // "ARM:IMM" for a timer measurement waiting on an arm event.
    bool Arm(Clock::time_point now);
    bool Measuring() const { return measuring_; }

    // Settings the trigger system uses (kept in their short forms).
    std::string triggerSource = "IMM";
    std::string armSource = "IMM";
    double timerSeconds = 0.001;
    uint32_t triggerCount = 1;  // 0: for ever
    bool continuous = false;
    std::vector<int> scanList;
    bool fifoOverwrite = false;  // else a full FIFO keeps its old readings

    double Cvt(int element) const { return cvt_[static_cast<size_t>(element)]; }
    void ResetCvt();
    size_t FifoCount() const { return fifo_.size(); }
    // Takes up to count readings from the FIFO, oldest first, handing each
    // to each(double) where it stays (no copy of them is made); returns how
    // many were taken.
    template <typename Each>
    size_t TakeFifo(size_t count, Each each) {
        count = std::min(count, fifo_.size());
        const auto end = fifo_.begin() + static_cast<long>(count);
        for (auto it = fifo_.begin(); it != end; ++it) each(*it);
        fifo_.erase(fifo_.begin(), end);
        return count;
    }
    void ResetFifo();
    // Adds count readings as further scans would (a test aid; the CVT is left alone).
    void FillFifo(size_t count);
    bool FifoOverflowed() const { return overflowed_; }
    uint64_t ScanCount() const { return scans_; }
    uint64_t ReadingCount() const { return readings_; }  // taken since construction

private:
    void StartRun(Clock::time_point now);
    void Scan();
    void AfterScan(Clock::time_point when);
    bool Paced() const;

    size_t fifoCapacity_;
    std::vector<double> cvt_;
    std::deque<double> fifo_;
    bool overflowed_ = false;
    bool measuring_ = false;
    bool armed_ = false;
    uint32_t runScans_ = 0;
    uint64_t scans_ = 0;
    uint64_t readings_ = 0;
    Clock::time_point nextScan_;
};
