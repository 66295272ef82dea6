// Which run-time libraries the program loads. An installed program keeps
// its own in its private library folder, <program folder>/../lib/k5830-sfp.
// The VISA library follows the rule the driver follows too (visa_choice.h),
// so that both use the same one.
#pragma once

#include <string>

#include "linker_cache.h"
#include "platform/shared_library.h"

// The private library folder of the program running.
std::string PrivateLibraryFolder();

// The driver library: the file K5830_DRIVER_LIBRARY names, else the one in
// the private folder, else libkvd5830_32.so on the library search path. The
// path is made here rather than left to the run path, which a loader that
// stands between (a sanitizer's) does not apply.
std::string DriverLibraryFile();

// Where the VISA library is looked for: the private folder that holds ours
// and the linker cache that lists the system's.
struct VisaSearch {
    std::string privateFolder = PrivateLibraryFolder();
    std::string linkerCache = kSystemLinkerCache;
};

// Loads the chosen VISA library into library and names it on standard error,
// as it does each library that failed to load before it; false when none
// loads.
bool LoadVisaLibrary(SharedLibrary& library, const VisaSearch& search = {});

// Loads the driver library (DriverLibraryFile); a failure is said on
// standard error with the loader's reason.
bool LoadDriverLibrary(SharedLibrary& library);

// Looks up a function the program needs in library ("driver" or "VISA" says
// which); a missing one is named on standard error.
void* RequiredFunction(const SharedLibrary& library, const char* kind, const char* name);
