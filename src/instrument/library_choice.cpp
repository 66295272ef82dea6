#include "instrument/library_choice.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "instrument/discovery.h"
#include "visa_choice.h"

std::string PrivateLibraryFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string program(buffer, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string folder = program.substr(0, slash) + "/../lib/k5830-sfp";
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? resolved : folder;
}

std::string DriverLibraryFile() {
    const char* named = std::getenv("K5830_DRIVER_LIBRARY");
    if (named && *named) return named;
    const std::string own = PrivateLibraryFolder() + "/" + kDriverLibraryName;
    return access(own.c_str(), F_OK) == 0 ? own : kDriverLibraryName;
}

bool LoadVisaLibrary(SharedLibrary& library) {
    const std::string folder = PrivateLibraryFolder();
    for (const VisaCandidate& candidate : VisaLibraryCandidates(folder)) {
        if (!library.Load(candidate.file)) continue;
        // The operator sees which VISA carries the search (and the driver's calls).
        const std::string file = library.File();
        std::fprintf(stderr, "k5830-sfp: VISA library %s (%s)\n", file.c_str(),
                     VisaOrigin(candidate, file, folder));
        return true;
    }
    return false;
}
