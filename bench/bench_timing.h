// What the Data benchmarks share: the thread's processor time, and the
// median and worst of a run's samples.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

// The thread's own processor time in ms: the cost without the time the
// thread waited for a processor on a loaded machine.
inline double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Spread {
    double median = 0;
    double p99 = 0;
    double worst = 0;
};

inline Spread SpreadOf(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100], samples.back()};
}
