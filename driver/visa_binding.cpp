#include "visa_binding.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>

#include "visa_choice.h"

namespace {

// The folder this driver library was loaded from: ours lives below it.
std::string DriverFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DriverFolder), &info) || !info.dli_fname) return "";
    std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

std::string LoadedFile(void* library, const std::string& fallback) {
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        return map->l_name;
    return fallback;
}

const VisaBinding* Load() {
    const std::string folder = DriverFolder();
    for (const VisaCandidate& candidate : VisaLibraryCandidates(folder)) {
        void* library = dlopen(candidate.file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        static VisaBinding binding;
        if (binding.Bind([library](const char* name) { return dlsym(library, name); })) {
            binding.file = LoadedFile(library, candidate.file);
            binding.origin = VisaOrigin(candidate, binding.file, folder);
            return &binding;
        }
        dlclose(library);
        return nullptr;  // a library without the calls is no VISA: no other is tried
    }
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
