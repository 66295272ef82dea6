#include "visa_choice.h"

#include <climits>
#include <cstdlib>

std::string OwnVisaLibrary(const std::string& privateFolder) {
    return privateFolder + "/visa/libvisa.so";
}

namespace {

constexpr const char* kSystemOrigin = "the system's";
constexpr const char* kOwnOrigin = "our own, no system VISA found";

std::string RealPath(const std::string& file) {
    char resolved[PATH_MAX];
    return realpath(file.c_str(), resolved) ? resolved : file;
}

}  // namespace

const char* VisaOrigin(const VisaCandidate& tried, const std::string& loadedFile,
                       const std::string& privateFolder) {
    if (tried.origin == kSystemOrigin && !privateFolder.empty() &&
        RealPath(loadedFile) == RealPath(OwnVisaLibrary(privateFolder)))
        return kOwnOrigin;
    return tried.origin;
}

std::vector<VisaCandidate> VisaLibraryCandidates(const std::string& privateFolder) {
    const char* named = std::getenv("K5830_VISA_LIBRARY");
    if (named && *named) return {{named, "named by K5830_VISA_LIBRARY"}};
    std::vector<VisaCandidate> candidates = {{"libvisa.so", kSystemOrigin}};
    if (!privateFolder.empty()) candidates.push_back({OwnVisaLibrary(privateFolder), kOwnOrigin});
    return candidates;
}
