// The algorithms downloaded to the instrument with their variables, within
// what the instrument holds: a number of algorithms and a total size.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct Algorithm {
    std::string source;
    long swapSize = 0;
    std::map<std::string, std::string> scalars;
    std::map<std::string, std::vector<double>> arrays;
};

class AlgorithmStore {
public:
    static constexpr size_t kMaxAlgorithms = 32;
    static constexpr size_t kMaxBytes = 16u << 20;  // sources, variables and names
    static constexpr size_t kEntryCost = 64;        // what each name costs besides its text
    static constexpr int kFull = -225;              // the error of a change that does not fit

    // Each returns 0, or kFull and changes nothing. Setting a variable of an
    // unknown algorithm makes the algorithm (without a source); the commands
    // refuse that before they get here.
    int Define(const std::string& name, std::string source, long swapSize);
    int SetScalar(const std::string& name, const std::string& variable, const std::string& value);
    int SetArray(const std::string& name, const std::string& array, std::vector<double> values);

    const Algorithm* Find(const std::string& name) const;
    bool Erase(const std::string& name);
    void Clear();
    const std::map<std::string, Algorithm>& All() const { return algorithms_; }
    size_t Bytes() const { return bytes_; }

private:
    // The entry for name once freed bytes go and needed bytes come, or null
    // when that would pass what the store holds.
    Algorithm* Make(const std::string& name, size_t freed, size_t needed);

    std::map<std::string, Algorithm> algorithms_;
    size_t bytes_ = 0;
};
