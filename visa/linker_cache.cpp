#include "linker_cache.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace {

// The layout ldconfig writes (glibc's "new" format, version 1.1), possibly
// after an old-format table kept for very old loaders.
constexpr char kOldMagic[] = "ld.so-1.7.0";
constexpr char kNewMagic[] = "glibc-ld.so.cache1.1";
constexpr size_t kOldHeaderSize = 16;  // magic, padding, entry count
constexpr size_t kOldEntrySize = 12;   // flags, key, value
constexpr size_t kNewHeaderSize = 48;
constexpr size_t kNewEntrySize = 24;  // flags, key, value, OS version, hardware capabilities
constexpr size_t kNewAlignment = 8;
constexpr size_t kMaxCacheBytes = 64u << 20;
constexpr uint8_t kByteOrderLittle = 2, kByteOrderBig = 3;

uint32_t Word(const std::string& data, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// The text at offset of the string area, or nothing when it runs off the end.
bool StringAt(const std::string& data, size_t base, uint32_t offset, std::string* text) {
    const size_t start = base + offset;
    if (start >= data.size()) return false;
    const size_t end = data.find('\0', start);
    if (end == std::string::npos) return false;
    text->assign(data, start, end - start);
    return true;
}

}  // namespace

std::vector<LinkerCacheEntry> ReadLinkerCache(const std::string& cacheFile) {
    std::vector<LinkerCacheEntry> entries;
    std::ifstream file(cacheFile, std::ios::binary);
    if (!file) return entries;
    std::string data;
    data.reserve(64 << 10);
    char chunk[65536];
    while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
        data.append(chunk, static_cast<size_t>(file.gcount()));
        if (data.size() > kMaxCacheBytes) return entries;
    }

    size_t header = 0;
    if (data.compare(0, sizeof kOldMagic - 1, kOldMagic) == 0) {
        if (data.size() < kOldHeaderSize) return entries;
        const size_t oldEnd = kOldHeaderSize + size_t{Word(data, 12)} * kOldEntrySize;
        header = (oldEnd + kNewAlignment - 1) / kNewAlignment * kNewAlignment;
    }
    if (header + kNewHeaderSize > data.size() ||
        data.compare(header, sizeof kNewMagic - 1, kNewMagic) != 0)
        return entries;
    const uint8_t order = static_cast<uint8_t>(data[header + 28]);
    const uint16_t probe = 1;
    const bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    if (order == (little ? kByteOrderBig : kByteOrderLittle)) return entries;

    const size_t count = Word(data, header + 20);
    if (count > (data.size() - header - kNewHeaderSize) / kNewEntrySize) return entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = header + kNewHeaderSize + i * kNewEntrySize;
        LinkerCacheEntry entry;
        // Names and paths are offsets from the start of the new header.
        if (StringAt(data, header, Word(data, at + 4), &entry.name) &&
            StringAt(data, header, Word(data, at + 8), &entry.path))
            entries.push_back(std::move(entry));
    }
    return entries;
}
