#include "visa_choice.h"

#include <cstdlib>

std::string OwnVisaLibrary(const std::string& privateFolder) {
    return privateFolder + "/visa/libvisa.so";
}

std::vector<VisaCandidate> VisaLibraryCandidates(const std::string& privateFolder) {
    const char* named = std::getenv("K5830_VISA_LIBRARY");
    if (named && *named) return {{named, "named by K5830_VISA_LIBRARY"}};
    std::vector<VisaCandidate> candidates = {{"libvisa.so", "the system's"}};
    if (!privateFolder.empty())
        candidates.push_back({OwnVisaLibrary(privateFolder), "our own, no system VISA found"});
    return candidates;
}
