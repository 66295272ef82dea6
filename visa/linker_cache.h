// What the dynamic linker's cache (ldconfig's /etc/ld.so.cache) knows: the
// library names it resolves and the files they stand for. Read so that a
// vendor's VISA installed only under a versioned name is found as the linker
// would find it.
#pragma once

#include <string>
#include <vector>

struct LinkerCacheEntry {
    std::string name;  // the name the linker resolves, e.g. libvisa.so.7
    std::string path;  // the file it loads for it
};

constexpr const char* kSystemLinkerCache = "/etc/ld.so.cache";

// The entries of a cache file in its order; empty when the file is missing or
// is no cache of this machine's byte order.
std::vector<LinkerCacheEntry> ReadLinkerCache(const std::string& cacheFile);
