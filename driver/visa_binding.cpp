#include "visa_binding.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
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

// Failures go to standard error under the driver's name, as its other
// complaints do.
void Say(const std::string& line) { std::fprintf(stderr, "libkvd5830_32: %s\n", line.c_str()); }

const VisaBinding* Load() {
    const std::string folder = DriverFolder();
    void* library = nullptr;
    const std::vector<VisaCandidate> candidates =
        VisaLibraryCandidates(folder, ReadLinkerCache(kSystemLinkerCache));
    const VisaCandidate* loaded = LoadFirstVisa(
        candidates,
        [&library](const std::string& file, std::string* reason) {
            library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library) return true;
            const char* why = dlerror();
            *reason = why ? why : "the loader gives no reason";
            return false;
        },
        Say);
    if (!loaded) return nullptr;
    static VisaBinding binding;
    const std::string file = LoadedFile(library, loaded->file);
    std::string missing;
    if (binding.Bind([library, &missing](const char* name) {
            void* call = dlsym(library, name);
            if (!call && missing.empty()) missing = name;
            return call;
        })) {
        binding.file = file;
        binding.origin = VisaOrigin(*loaded, file, folder);
        return &binding;
    }
    Say("VISA library " + file + " lacks " + missing);
    dlclose(library);
    return nullptr;  // a library without the calls is no VISA: no other is tried
}

}  // namespace

const VisaBinding* VisaBinding::Get() {
    static std::mutex mutex;
    static const VisaBinding* loaded = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded) loaded = Load();  // a failed load is tried again on the next open
    return loaded;
}
