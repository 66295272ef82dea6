// The VISA library, loaded once with dlopen as visa_choice.h says: the file
// named by K5830_VISA_LIBRARY, else the system's libvisa.so, else ours next
// to this driver. It stays loaded for the process.
#pragma once

#include <string>

#include "visa_api.h"

struct VisaBinding : VisaFunctions {
    // The process's binding, or null when the library or a call is missing.
    static const VisaBinding* Get();

    std::string file;    // the library loaded, as the loader found it
    std::string origin;  // why this one
};
