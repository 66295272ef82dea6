// The VISA library, loaded once with dlopen: libvisa.so from the library path,
// or the file named by K5830_VISA_LIBRARY. It stays loaded for the process.
#pragma once

#include "visa_api.h"

struct VisaBinding {
    ViOpenDefaultRMFn openDefaultRM = nullptr;
    ViOpenFn open = nullptr;
    ViCloseFn close = nullptr;
    ViSetAttributeFn setAttribute = nullptr;
    ViWriteFn write = nullptr;
    ViReadFn read = nullptr;
    ViClearFn clear = nullptr;

    // The process's binding, or null when the library or a call is missing.
    static const VisaBinding* Get();
};
