#include "visa_binding.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>

namespace {

template <typename Fn>
bool Bind(void* library, const char* name, Fn* out) {
    *out = reinterpret_cast<Fn>(dlsym(library, name));
    return *out != nullptr;
}

const VisaBinding* Load() {
    const char* path = std::getenv("K5830_VISA_LIBRARY");
    void* library = dlopen(path && *path ? path : "libvisa.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    static VisaBinding binding;
    if (Bind(library, "viOpenDefaultRM", &binding.openDefaultRM) &&
        Bind(library, "viOpen", &binding.open) && Bind(library, "viClose", &binding.close) &&
        Bind(library, "viSetAttribute", &binding.setAttribute) &&
        Bind(library, "viWrite", &binding.write) && Bind(library, "viRead", &binding.read) &&
        Bind(library, "viClear", &binding.clear))
        return &binding;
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
