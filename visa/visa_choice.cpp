#include "visa_choice.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

std::string OwnVisaLibrary(const std::string& privateFolder) {
    return privateFolder + "/visa/libvisa.so";
}

namespace {

constexpr const char* kSystemOrigin = "the system's";
constexpr const char* kOwnOrigin = "our own, no system VISA found";
constexpr const char* kUnversioned = "libvisa.so";

std::string RealPath(const std::string& file) {
    char resolved[PATH_MAX];
    return realpath(file.c_str(), resolved) ? resolved : file;
}

// The bytes of an ELF header that say which machine a file is for: class,
// byte order and machine type. Empty for a file that is no ELF file.
std::string MachineOf(const std::string& file) {
    char header[20] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(header, sizeof header) || std::memcmp(header,
                                                       "\x7f"
                                                       "ELF",
                                                       4) != 0)
        return "";
    return std::string(header + 4, 2) + std::string(header + 18, 2);
}

// What the linker takes from its cache: a file still there, and none of
// another machine type (ldconfig lists every architecture it finds). A file
// that is no ELF file stays, so that the loader says what is wrong with it.
bool UsableCachedFile(const std::string& path) {
    static const std::string ours = MachineOf("/proc/self/exe");
    if (access(path.c_str(), F_OK) != 0) return false;
    const std::string machine = MachineOf(path);
    return machine.empty() || ours.empty() || machine == ours;
}

// The version numbers after "libvisa.so.", or nothing when name is no
// versioned name of it (digits and dots only, no empty part).
bool VersionOf(const std::string& name, std::vector<unsigned long>* version) {
    const std::string prefix = std::string(kUnversioned) + ".";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) return false;
    version->clear();
    const char* at = name.c_str() + prefix.size();
    while (true) {
        if (*at < '0' || *at > '9') return false;
        char* end = nullptr;
        version->push_back(std::strtoul(at, &end, 10));
        if (*end == '\0') return true;
        if (*end != '.') return false;
        at = end + 1;
    }
}

// The loader's words for a search that found no file of that name.
bool SearchFoundNothing(const VisaCandidate& candidate, const std::string& reason) {
    return candidate.searched &&
           reason == candidate.file + ": cannot open shared object file: No such file or directory";
}

}  // namespace

const char* VisaOrigin(const VisaCandidate& tried, const std::string& loadedFile,
                       const std::string& privateFolder) {
    if (tried.origin == kSystemOrigin && !privateFolder.empty() &&
        RealPath(loadedFile) == RealPath(OwnVisaLibrary(privateFolder)))
        return kOwnOrigin;
    return tried.origin;
}

std::vector<VisaCandidate> VisaLibraryCandidates(const std::string& privateFolder,
                                                 const std::vector<LinkerCacheEntry>& cache) {
    const char* named = std::getenv("K5830_VISA_LIBRARY");
    if (named && *named) return {{named, "named by K5830_VISA_LIBRARY"}};
    std::vector<VisaCandidate> candidates = {{kUnversioned, kSystemOrigin, true}};
    const LinkerCacheEntry* unversioned = nullptr;
    const LinkerCacheEntry* highest = nullptr;
    std::vector<unsigned long> highestVersion, version;
    for (const LinkerCacheEntry& entry : cache) {
        if (entry.name == kUnversioned && !unversioned && UsableCachedFile(entry.path))
            unversioned = &entry;
        else if (VersionOf(entry.name, &version) && (!highest || version > highestVersion) &&
                 UsableCachedFile(entry.path)) {
            highest = &entry;
            highestVersion = version;
        }
    }
    if (unversioned) candidates.push_back({unversioned->path, kSystemOrigin, false, true});
    if (highest) candidates.push_back({highest->path, kSystemOrigin});
    // A build tree that was never installed has no own library: nothing to
    // try, and nothing broken to report.
    if (!privateFolder.empty() && access(OwnVisaLibrary(privateFolder).c_str(), F_OK) == 0)
        candidates.push_back({OwnVisaLibrary(privateFolder), kOwnOrigin});
    return candidates;
}

const VisaCandidate* LoadFirstVisa(
    const std::vector<VisaCandidate>& candidates,
    const std::function<bool(const std::string& file, std::string* reason)>& load,
    const std::function<void(const std::string& line)>& say) {
    bool searchFoundNothing = false;
    for (const VisaCandidate& candidate : candidates) {
        if (candidate.ifSearchFoundNothing && !searchFoundNothing) continue;
        std::string reason;
        if (load(candidate.file, &reason)) return &candidate;
        searchFoundNothing = SearchFoundNothing(candidate, reason);
        if (!searchFoundNothing) say("cannot load VISA library " + candidate.file + ": " + reason);
    }
    return nullptr;
}
