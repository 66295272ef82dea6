/*
 * Keeps the algorithms in a map by name, beside a running total of what they cost, so that a
 * change is judged without adding everything up. A setter works out what its old entry frees and
 * the new one needs, then asks Make for room, and writes only when Make returns an entry. The
 * total is right only while setters and removal count alike.
 */
#include "algorithm_store.h"

#include <utility>

namespace {

// Must count just as the setters charge, or the total drifts when an algorithm is erased. A name
// of 1 character with a 100-byte source costs 64 + 1 + 100 = 165.
size_t Cost(const Algorithm& alg, const std::string& name) {
    size_t bytes = AlgorithmStore::kEntryCost + name.size() + alg.source.size();
    for (const auto& [variable, value] : alg.scalars)
        bytes += AlgorithmStore::kEntryCost + variable.size() + value.size();
    for (const auto& [array, values] : alg.arrays)
        bytes += AlgorithmStore::kEntryCost + array.size() + values.size() * sizeof(double);
    return bytes;
}

}  // namespace

Algorithm* AlgorithmStore::Make(const std::string& name, size_t freed, size_t needed) {
    auto it = algorithms_.find(name);
    if (it == algorithms_.end()) {
        // The limit on the number holds for new names only; with 32 stored, those can still
        // change.
        if (algorithms_.size() >= kMaxAlgorithms) return nullptr;
        needed += kEntryCost + name.size();
    }
    // The freed bytes are part of the total, so the subtraction cannot wrap: at 1000, replacing
    // 100 bytes with 300 gives 1200. The total moves here, so the caller must then write the
    // entry.
    if (bytes_ - freed + needed > kMaxBytes) return nullptr;
    bytes_ = bytes_ - freed + needed;
    return it == algorithms_.end() ? &algorithms_[name] : &it->second;
}

int AlgorithmStore::Define(const std::string& name, std::string source, long swapSize) {
    const Algorithm* old = Find(name);
    // A redefinition frees only the old source; the variables and arrays stay.
    Algorithm* alg = Make(name, old ? old->source.size() : 0, source.size());
    if (!alg) return kFull;
    alg->source = std::move(source);
    alg->swapSize = swapSize;
    return 0;
}

int AlgorithmStore::SetScalar(const std::string& name, const std::string& variable,
                              const std::string& value) {
    const Algorithm* old = Find(name);
    size_t freed = 0;
    if (old) {
        auto it = old->scalars.find(variable);
        // The whole old entry is freed and charged again, so "1" becoming "10" adds 1 byte.
        if (it != old->scalars.end()) freed = kEntryCost + variable.size() + it->second.size();
    }
    Algorithm* alg = Make(name, freed, kEntryCost + variable.size() + value.size());
    if (!alg) return kFull;
    alg->scalars[variable] = value;
    return 0;
}

int AlgorithmStore::SetArray(const std::string& name, const std::string& array,
                             std::vector<double> values) {
    const Algorithm* old = Find(name);
    size_t freed = 0;
    if (old) {
        auto it = old->arrays.find(array);
        if (it != old->arrays.end())
            freed = kEntryCost + array.size() + it->second.size() * sizeof(double);
    }
    // The size is taken before values is moved from.
    Algorithm* alg = Make(name, freed, kEntryCost + array.size() + values.size() * sizeof(double));
    if (!alg) return kFull;
    alg->arrays[array] = std::move(values);
    return 0;
}

const Algorithm* AlgorithmStore::Find(const std::string& name) const {
    auto it = algorithms_.find(name);
    return it == algorithms_.end() ? nullptr : &it->second;
}

bool AlgorithmStore::Erase(const std::string& name) {
    auto it = algorithms_.find(name);
    if (it == algorithms_.end()) return false;
    // Counted before the erase, while the entry still exists.
    bytes_ -= Cost(it->second, name);
    algorithms_.erase(it);
    return true;
}

void AlgorithmStore::Clear() {
    algorithms_.clear();
    bytes_ = 0;
}
