// Which VISA library our processes load, the same rule for the program and
// the driver: the file K5830_VISA_LIBRARY names, and nothing else, when it is
// set; otherwise the system's libvisa.so (a vendor's VISA) when there is one,
// and only then ours. Ours lives in a subfolder of the program's private
// library folder, off every search path, so it can never shadow a vendor's.
#pragma once

#include <string>
#include <vector>

struct VisaCandidate {
    std::string file;  // a path, or a bare name for the loader's search
    const char* origin;
};

// Where our own VISA library lies inside the private library folder.
std::string OwnVisaLibrary(const std::string& privateFolder);

// Why the library loaded from tried was chosen. A bare name that the loader
// resolved to our own library (already loaded by the program) names ours.
const char* VisaOrigin(const VisaCandidate& tried, const std::string& loadedFile,
                       const std::string& privateFolder);

// The files to try in order; privateFolder is the folder that holds our
// driver library (empty: no own VISA to fall back to).
std::vector<VisaCandidate> VisaLibraryCandidates(const std::string& privateFolder);
