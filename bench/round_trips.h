// What the round-trip benchmarks share: a batch of operations timed by the
// wall clock and by this thread's processor time, the pyvisa-py client in a
// process of its own, and the knobs and median of a run.
#pragma once

#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct Sample {
    double wall = 0;  // seconds
    double cpu = 0;   // seconds of this client's CPU
};

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Runs op count times; a failed operation ends the benchmark.
inline Sample Time(int count, const std::function<bool()>& op) {
    auto wall = std::chrono::steady_clock::now();
    double cpu = ThreadCpuSeconds();
    for (int i = 0; i < count; ++i)
        if (!op()) {
            std::fprintf(stderr, "bench: an operation failed\n");
            std::exit(1);
        }
    Sample s;
    s.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    s.cpu = ThreadCpuSeconds() - cpu;
    return s;
}

// The pyvisa-py client (pyvisa_bench.py, given the script's path) in a
// process of its own that stays for the whole run; it times its own batches.
class PyvisaClient {
public:
    // argument: the simulator's port, or a VISA resource name.
    bool Start(const char* script, const std::string& argument) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return false;
        if (fork() == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl("/usr/bin/python3", "python3", script, argument.c_str(), nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = fdopen(in[1], "w");
        from_ = fdopen(out[0], "r");
        char line[64] = "";
        return fgets(line, sizeof line, from_) && std::strncmp(line, "ready", 5) == 0;
    }
    Sample Run(const char* op, int count) {
        std::fprintf(to_, "%s %d\n", op, count);
        std::fflush(to_);
        Sample s;
        if (std::fscanf(from_, "%lf %lf", &s.wall, &s.cpu) != 2) {
            std::fprintf(stderr, "bench: the pyvisa-py client stopped\n");
            std::exit(1);
        }
        return s;
    }
    ~PyvisaClient() {
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
    }

private:
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

inline int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
