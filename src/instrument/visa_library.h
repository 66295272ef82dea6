// Loading the VISA library for the instrument search, by the rule the driver
// follows too (visa_choice.h), so that both use the same one. Our own VISA
// is looked for in the private library folder of an installed program,
// <program folder>/../lib/k5830-sfp.
#pragma once

#include <string>

#include "platform/shared_library.h"

// The private library folder of the program running.
std::string PrivateLibraryFolder();

// Loads the chosen VISA library into library and names it on standard error;
// false when none loads.
bool LoadVisaLibrary(SharedLibrary& library);
