// The CVT readings of the last ten minutes, as the main panel's grid showed
// them, for the readings chart and its table.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

struct ReadingSample {
    int64_t msecs = 0;  // when read, milliseconds since the epoch
    int32_t base = 0;   // CVT element of values[0]
    std::vector<double> values;

    // The value of CVT element, when this sample holds it.
    std::optional<double> Element(int element) const;
};

class CReadingHistory {
public:
    static constexpr int64_t kKeptMsecs = 10 * 60 * 1000;

    // Adds sample unless it is not newer than the last one (the grid showed
    // the same reading again); drops what is more than ten minutes older
    // than it. Returns whether it was added.
    bool Add(ReadingSample sample);

    const std::deque<ReadingSample>& Samples() const { return samples_; }

private:
    // Drops samples older than kKeptMsecs before msecs.
    void DropBefore(int64_t msecs);

    std::deque<ReadingSample> samples_;
};

// A reading the instrument flags instead of measuring (9.91e37 over range,
// and the like), or no number: not drawn.
bool IsFlaggedReading(double value);
