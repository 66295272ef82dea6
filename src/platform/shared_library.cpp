/*
 * Holds one dlopen handle, where null means that nothing is loaded. Load, move assignment and the
 * destructor release the old handle through Unload, which does nothing on null.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>
#include <link.h>

#include <utility>

SharedLibrary::~SharedLibrary() { Unload(); }

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    // Without this test a self-move would unload the library.
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool SharedLibrary::Load(const std::string& path) {
    Unload();
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        // Reading dlerror also clears it, so it is called once and kept.
        const char* why = dlerror();
        error_ = why ? why : "cannot load " + path;
        return false;
    }
    error_.clear();
    return true;
}

void SharedLibrary::Unload() {
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::Symbol(const char* name) const {
    return handle_ ? dlsym(handle_, name) : nullptr;
}

std::string SharedLibrary::File() const {
    link_map* map = nullptr;
    if (!handle_ || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return "";
    return map->l_name;
}
