/*
 * Finds and loads the two shared libraries the program depends on and looks up functions in them.
 * The private folder is worked out from the running executable; the driver is then a single file
 * choice, while VISA is a list of candidates to try. Failures come back as false or null, so the
 * caller decides whether to go on.
 */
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
    // readlink adds no terminator, so the count n alone marks the end of the path.
    std::string program(buffer, static_cast<size_t>(n));
    const size_t slash = program.rfind('/');
    if (slash == std::string::npos) return "";
    const std::string folder = program.substr(0, slash) + "/../lib/k5830-sfp";
    char resolved[PATH_MAX];
    // A program at /opt/x/bin/p gives /opt/x/lib/k5830-sfp; when that folder does not exist,
    // realpath fails and the unresolved /opt/x/bin/../lib/k5830-sfp is returned.
    return realpath(folder.c_str(), resolved) ? resolved : folder;
}

std::string DriverLibraryFile() {
    const char* named = std::getenv("K5830_DRIVER_LIBRARY");
    // An empty variable counts as unset, and a named file is taken unchecked: if it is missing,
    // loading fails without falling back.
    if (named && *named) return named;
    const std::string own = PrivateLibraryFolder() + "/" + kDriverLibraryName;
    return access(own.c_str(), F_OK) == 0 ? own : kDriverLibraryName;
}

bool LoadVisaLibrary(SharedLibrary& library, const VisaSearch& search) {
    const std::vector<VisaCandidate> candidates =
        VisaLibraryCandidates(search.privateFolder, ReadLinkerCache(search.linkerCache));
    const VisaCandidate* loaded = LoadFirstVisa(
        candidates,
        [&library](const std::string& file, std::string* reason) {
            if (library.Load(file)) return true;
            *reason = library.Error();
            return false;
        },
        [](const std::string& line) { std::fprintf(stderr, "k5830-sfp: %s\n", line.c_str()); });
    if (!loaded) return false;
    // The operator sees which VISA carries the search (and the driver's calls).
    const std::string file = library.File();
    std::fprintf(stderr, "k5830-sfp: VISA library %s (%s)\n", file.c_str(),
                 VisaOrigin(*loaded, file, search.privateFolder));
    return true;
}

bool LoadDriverLibrary(SharedLibrary& library) {
    const std::string file = DriverLibraryFile();
    if (library.Load(file)) return true;
    std::fprintf(stderr, "k5830-sfp: cannot load driver library %s: %s\n", file.c_str(),
                 library.Error().c_str());
    return false;
}

void* RequiredFunction(const SharedLibrary& library, const char* kind, const char* name) {
    void* function = library.Symbol(name);
    if (!function)
        std::fprintf(stderr, "k5830-sfp: %s library %s lacks %s\n", kind, library.File().c_str(),
                     name);
    return function;
}
