// Which run-time libraries the program loads. An installed program keeps
// its own in its private library folder, <program folder>/../lib/k5830-sfp.
// The VISA library follows the rule the driver follows too (visa_choice.h),
// so that both use the same one.
#pragma once

#include <string>

#include "platform/shared_library.h"

// The private library folder of the program running.
std::string PrivateLibraryFolder();

// The driver library: the file K5830_DRIVER_LIBRARY names, else the one in
// the private folder, else libkvd5830_32.so on the library search path. The
// path is made here rather than left to the run path, which a loader that
// stands between (a sanitizer's) does not apply.
std::string DriverLibraryFile();

// Loads the chosen VISA library into library and names it on standard error;
// false when none loads.
bool LoadVisaLibrary(SharedLibrary& library);
