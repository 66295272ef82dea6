// The VISA library, loaded once with dlopen: libvisa.so from the library path,
// or the file named by K5830_VISA_LIBRARY. It stays loaded for the process.
#pragma once

#include "visa_api.h"

struct VisaBinding : VisaFunctions {
    // The process's binding, or null when the library or a call is missing.
    static const VisaBinding* Get();
};
