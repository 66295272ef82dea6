/*
 * Picks the path of the resource table from the environment, the user's configuration folder and
 * the system folder, in that order. The environment is read anew at each call, so a changed
 * variable takes effect at the next one.
 */
#include "resource_table_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kTableName = "/k5830-sfp/visa-resources";

// Asks only whether the path exists: a file without read permission, or a directory, is still
// chosen and hides the later places.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The operator's configuration folder: an absolute $XDG_CONFIG_HOME, else
// ~/.config; empty without a home.
std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return config;
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.config" : "";
}

}  // namespace

std::string ResourceTableFile(const std::string& systemFolder) {
    const char* named = std::getenv("K5830_VISA_RESOURCES");
    if (named && *named) {
        if (Exists(named)) return named;
        std::fprintf(stderr, "libvisa: resource table %s: cannot be opened: %s\n", named,
                     std::strerror(errno));
    }
    const std::string user = UserConfigFolder();
    if (!user.empty() && Exists(user + kTableName)) return user + kTableName;
    const std::string system = systemFolder + "/visa-resources";
    return Exists(system) ? system : "";
}
