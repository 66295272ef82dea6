/*
 * Keeps readings in strictly rising time order and drops the oldest as new ones arrive, so the
 * front is the oldest sample and the back the newest.
 */
#include "data/reading_history.h"

#include <cmath>
#include <utility>

std::optional<double> ReadingSample::Element(int element) const {
    // In 64 bits the difference cannot overflow. With base 10, element 12 gives index 2.
    const int64_t at = static_cast<int64_t>(element) - base;
    if (at < 0 || at >= static_cast<int64_t>(values.size())) return std::nullopt;
    return values[static_cast<size_t>(at)];
}

bool CReadingHistory::Add(ReadingSample sample) {
    if (!samples_.empty() && sample.msecs <= samples_.back().msecs) return false;
    const int64_t newest = sample.msecs;
    samples_.push_back(std::move(sample));
    DropBefore(newest);
    return true;
}

void CReadingHistory::DropBefore(int64_t msecs) {
    while (!samples_.empty() && samples_.front().msecs < msecs - kKeptMsecs) samples_.pop_front();
}

bool IsFlaggedReading(double value) { return !std::isfinite(value) || std::fabs(value) >= 9.9e37; }
