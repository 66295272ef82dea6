/*
 * Runs a simulated trigger system on times passed in by the caller. Initiate opens a run, Advance
 * takes the scans that have fallen due, and Trigger takes one on demand; after a scan, AfterScan
 * ends the run at its count or starts the next one. The state between calls is in measuring_,
 * armed_ and nextScan_, so Initiate, Trigger and Arm call Advance first to bring it up to now.
 */
#include "measurement.h"

#include <algorithm>

Measurement::Measurement(size_t fifoCapacity)
    : fifoCapacity_(fifoCapacity), cvt_(kCvtSize, kNoReading) {
    Reset();
}

void Measurement::Reset() {
    measuring_ = armed_ = false;
    triggerSource = armSource = "IMM";
    timerSeconds = 0.001;
    triggerCount = 1;
    continuous = false;
    fifoOverwrite = false;
    scanList.clear();
    for (int c = 100; c <= 163; ++c) scanList.push_back(c);
    // Scan numbers, and so the reading values, start over here; readings_ runs on.
    scans_ = 0;
    ResetCvt();
    ResetFifo();
}

void Measurement::ResetCvt() { std::fill(cvt_.begin(), cvt_.end(), kNoReading); }

void Measurement::ResetFifo() {
    fifo_.clear();
    overflowed_ = false;
}

void Measurement::FillFifo(size_t count) {
    if (scanList.empty()) return;
    for (size_t pushed = 0; pushed < count && fifo_.size() < fifoCapacity_; ++pushed) {
        // A new scan number begins whenever the list wraps: 130 readings over 64 channels use
        // three.
        if (pushed % scanList.size() == 0) ++scans_;
        fifo_.push_back(Reading(scanList[pushed % scanList.size()], scans_));
    }
}

// Immediate and timer triggers come on a schedule; the others wait for an event.
bool Measurement::Paced() const {
    return triggerSource == "IMM" || (triggerSource == "TIM" && armed_);
}

bool Measurement::Initiate(Clock::time_point now) {
    Advance(now);
    if (measuring_) return false;
    StartRun(now);
    // The first immediate scan is due at now, so a run with a count of 1 is already over on
    // return.
    Advance(now);
    return true;
}

void Measurement::StartRun(Clock::time_point now) {
    measuring_ = true;
    runScans_ = 0;
    armed_ = armSource == "IMM";
    nextScan_ = now;
}

void Measurement::Abort() { measuring_ = false; }

bool Measurement::Trigger(Clock::time_point now) {
    Advance(now);
    if (!measuring_) return false;
    Scan();
    AfterScan(now);
    return true;
}

bool Measurement::Arm(Clock::time_point now) {
    Advance(now);
    if (!measuring_ || armed_) return false;
    armed_ = true;
    nextScan_ = now;
    Advance(now);
    return true;
}

void Measurement::Advance(Clock::time_point now) {
    uint64_t done = 0;
    while (measuring_ && Paced() && nextScan_ <= now) {
        double seconds = triggerSource == "TIM" ? timerSeconds : kImmediateScanSeconds;
        auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::max(seconds, 1e-4)));
        // An empty list counts as one reading, so the catch-up limit still ends this loop. With 64
        // channels the limit allows 16384 scans.
        done += std::max<size_t>(1, scanList.size());
        if (done > kMaxCatchUpReadings) {  // the rest of the pause is skipped
            nextScan_ = now + period;
            return;
        }
        Clock::time_point when = nextScan_;
        Scan();
        // Set before AfterScan, which may replace it when a new run starts.
        nextScan_ = when + period;
        AfterScan(when);
    }
}

void Measurement::AfterScan(Clock::time_point when) {
    ++runScans_;
    if (triggerCount != 0 && runScans_ >= triggerCount) {
        measuring_ = false;
        if (continuous) {
            StartRun(when);
            // StartRun made the next scan due at when; without this step Advance would scan the
            // same instant again and again.
            nextScan_ = when + std::chrono::milliseconds(1);
        }
    }
}

void Measurement::Scan() {
    ++scans_;
    readings_ += scanList.size();
    for (size_t i = 0; i < scanList.size(); ++i) {
        double value = Reading(scanList[i], scans_);
        if (kCvtBase + i < cvt_.size()) cvt_[kCvtBase + i] = value;
        if (fifo_.size() >= fifoCapacity_) {
            overflowed_ = true;
            // The new reading is dropped, but the loop goes on so that the remaining channels
            // still reach the CVT.
            if (!fifoOverwrite) continue;
            fifo_.pop_front();
        }
        fifo_.push_back(value);
    }
}
