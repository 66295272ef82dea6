/*
 * Picks the VISA library by walking an ordered candidate list built from the private folder: the
 * first one that loads is kept and named on standard error.
 */
#include "instrument/visa_library.h"

#include <unistd.h>

#include <cstdio>

#include "visa_choice.h"

std::string PrivateLibraryFolder() {
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    // readlink writes no terminating NUL, so n alone marks the end of the path.
    std::string program(buffer, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    // A program at /opt/x/bin/app gives /opt/x/bin/../lib/k5830-sfp.
    return program.substr(0, slash) + "/../lib/k5830-sfp";
}

bool LoadVisaLibrary(SharedLibrary& library) {
    for (const VisaCandidate& candidate : VisaLibraryCandidates(PrivateLibraryFolder())) {
        if (!library.Load(candidate.file)) continue;
        // The operator sees which VISA carries the search (and the driver's calls).
        std::fprintf(stderr, "k5830-sfp: VISA library %s (%s)\n", library.File().c_str(),
                     candidate.origin);
        return true;
    }
    return false;
}
