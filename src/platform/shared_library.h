// Owns one library loaded with dlopen; unloads it when destroyed.
#pragma once

#include <string>

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;

    // Loads path (a file name is searched for on the library path).
    // Returns false and keeps the loader's reason in Error() on failure.
    bool Load(const std::string& path);
    void Unload();
    bool IsLoaded() const { return handle_ != nullptr; }

    // The address of symbol, or null when the library lacks it.
    void* Symbol(const char* name) const;
    template <typename Fn>
    Fn Function(const char* name) const {
        return reinterpret_cast<Fn>(Symbol(name));
    }

    const std::string& Error() const { return error_; }
    // The file the loader found (a bare name resolved to its path); empty
    // when nothing is loaded.
    std::string File() const;

private:
    void* handle_ = nullptr;
    std::string error_;
};
