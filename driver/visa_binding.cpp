#include "visa_binding.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace {

const VisaBinding* Load() {
    const char* path = std::getenv("K5830_VISA_LIBRARY");
    void* library = dlopen(path && *path ? path : "libvisa.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static VisaBinding binding;
    if (binding.Bind([library](const char* name) { return dlsym(library, name); })) return &binding;
    dlclose(library);
    return nullptr;
}

}  // namespace

const VisaBinding* VisaBinding::Get() {
    static std::mutex mutex;
    static const VisaBinding* loaded = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) loaded = Load();  // a failed load is tried again on the next open
    return loaded;
}
