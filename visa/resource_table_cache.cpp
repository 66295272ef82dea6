// The process-wide resource table: the program and the driver it loads open
// their resource managers through the same library, so the file is read once
// and read again only when it changed.
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "resource_table.h"
#include "resource_table_file.h"

namespace {

// What tells one state of a file from another without reading it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               Same(modified, other.modified) && Same(changed, other.changed);
    }
    static bool Same(const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
};

// A file written less than this long ago may be written again without its
// time stamp moving (file systems keep time in steps of up to two seconds),
// so its table is not kept. The change time is not asked: setting a file's
// time stamp moves it, and the next write moves the time stamp anyway.
constexpr time_t kSettledSeconds = 2;

struct KeptTable {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const ResourceTable> table;
};

std::mutex keptMutex;
KeptTable kept;  // the last table read, guarded by keptMutex

bool Identify(const std::string& path, FileIdentity* identity) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *identity = {info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    return true;
}

bool Settled(const FileIdentity& identity) {
    const time_t now = std::time(nullptr);
    return identity.modified.tv_sec + kSettledSeconds < now;
}

}  // namespace

std::shared_ptr<const ResourceTable> ResourceTable::FromEnvironment() {
    const std::string path = ResourceTableFile();
    if (path.empty()) return std::make_shared<const ResourceTable>();
    // The file is looked at before it is read: should it change in between,
    // the next look sees a new identity and reads it again.
    FileIdentity identity;
    const bool identified = Identify(path, &identity);
    if (identified) {
        std::lock_guard<std::mutex> lock(keptMutex);
        if (kept.table && kept.path == path && kept.identity == identity) return kept.table;
    }
    // Read without the lock: a caller on the interface thread never waits
    // on another's read.
    std::vector<std::string> errors;
    auto table = std::make_shared<const ResourceTable>(FromFile(path, &errors));
    for (const auto& e : errors)
        std::fprintf(stderr, "libvisa: resource table %s: %s\n", path.c_str(), e.c_str());
    std::lock_guard<std::mutex> lock(keptMutex);
    if (identified && Settled(identity))
        kept = {path, identity, table};
    else
        kept = {};
    return table;
}
