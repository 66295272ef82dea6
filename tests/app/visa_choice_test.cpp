// Which VISA library the program loads, against a linker cache of the test's
// own that lists copies of the scripted VISA library (and a broken one) in a
// temporary folder, with a copy as the program's own VISA.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/library_choice.h"
#include "linker_cache.h"

// Found by argument lookup, so beside the entry type.
bool operator==(const LinkerCacheEntry& a, const LinkerCacheEntry& b) {
    // Lets whole vectors of entries be compared, order included.
    return a.name == b.name && a.path == b.path;
}

// GoogleTest finds this by argument lookup and uses it to print entries when a comparison fails.
void PrintTo(const LinkerCacheEntry& e, std::ostream* out) { *out << e.name << " => " << e.path; }

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Writes a cache file as ldconfig does (glibc's format 1.1), listing entries.
void WriteLinkerCache(const std::string& file, const std::vector<LinkerCacheEntry>& entries) {
    // Sizes in bytes of the fixed header and of one entry record. The file is header, then
    // records, then the zero-terminated strings.
    constexpr size_t kHeader = 48, kEntry = 24;
    std::string strings;
    std::vector<uint32_t> offsets;
    // String offsets count from the start of the file. With one entry the strings begin at 48 + 24
    // = 72; the name "libvisa.so" takes 11 bytes with its zero, so its path is at 83.
    const size_t stringStart = kHeader + entries.size() * kEntry;
    for (const LinkerCacheEntry& e : entries) {
        // Two offsets per entry, name then path: entry i owns offsets[2 * i] and offsets[2 * i +
        // 1].
        for (const std::string* text : {&e.name, &e.path}) {
            offsets.push_back(static_cast<uint32_t>(stringStart + strings.size()));
            strings += *text;
            strings += '\0';
        }
    }
    std::string data(kHeader, '\0');
    // Exactly the 20 characters of magic and version; the terminator is left out because the entry
    // count follows directly.
    std::memcpy(&data[0], "glibc-ld.so.cache1.1", 20);
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const uint32_t length = static_cast<uint32_t>(strings.size());
    std::memcpy(&data[20], &count, 4);
    std::memcpy(&data[24], &length, 4);
    data[28] = 2;  // little-endian
    for (size_t i = 0; i < entries.size(); ++i) {
        // Zeroed first, so the bytes after the two offsets, 12 to 23, stay zero.
        char entry[kEntry] = {};
        const int32_t flags = 0x0303;  // an ELF library of the C library, x86-64
        std::memcpy(entry, &flags, 4);
        std::memcpy(entry + 4, &offsets[2 * i], 4);
        std::memcpy(entry + 8, &offsets[2 * i + 1], 4);
        data.append(entry, kEntry);
    }
    std::ofstream(file, std::ios::binary) << data << strings;
}

// What ldconfig -p lists of a cache file: name and path of each entry.
std::vector<LinkerCacheEntry> ListedByLdconfig(const std::string& cacheFile) {
    std::vector<LinkerCacheEntry> listed;
    const std::string command = "/sbin/ldconfig -p -C '" + cacheFile + "' 2>/dev/null";
    // The deleter is pclose, so the pipe is closed and the child waited for on every return.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return listed;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string text(line);
        // For a tab, then "libvisa.so (libc6,x86-64) => /usr/lib/libvisa.so", " (" is at 11, so
        // the name is the 10 characters from 1. The path starts four past the arrow's position,
        // and the length also drops the final newline.
        const size_t open = text.find(" ("), arrow = text.find(" => ");
        // Entry lines start with a tab; this skips the summary lines around them.
        if (text[0] != '\t' || open == std::string::npos || arrow == std::string::npos) continue;
        listed.push_back(
            {text.substr(1, open - 1), text.substr(arrow + 4, text.size() - arrow - 5)});
    }
    return listed;
}

// The loader's own words for why a file fails, so the expected messages hold whatever the C
// library's wording is. The text is copied into the string before a later dl call can replace it.
std::string LoaderReason(const std::string& file) {
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library) {
        dlclose(library);
        // Stands in the expected line where a reason should be, so a file that unexpectedly loads
        // shows up in the comparison.
        return "(it loads)";
    }
    return dlerror();
}

Lines SplitLines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test gets a temporary root with private/visa for the program's own library, system for the
// installed ones, and a cache file the test writes. LoadVisaLibrary is given the private folder
// and the cache by path.
class VisaChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/k5830-visa-choice-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Resolves symbolic links, so that paths built from the root compare equal even if the
        // program reports resolved ones.
        root_ = fs::canonical(pattern).string();
        fs::create_directories(root_ + "/private/visa");
        fs::create_directories(root_ + "/system");
        fs::copy_file(SCRIPTED_VISA_PATH, OwnVisa());
        // A value from the caller's environment would override the search being tested.
        unsetenv("K5830_VISA_LIBRARY");
    }
    void TearDown() override {
        unsetenv("K5830_VISA_LIBRARY");
        // The error_code form does not throw, so a failed clean-up cannot fail the test.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    std::string OwnVisa() const { return root_ + "/private/visa/libvisa.so"; }
    std::string System(const std::string& name) const { return root_ + "/system/" + name; }

    // A working VISA library in the system folder under name.
    void Install(const std::string& name) { fs::copy_file(SCRIPTED_VISA_PATH, System(name)); }

    std::string root_;
};

TEST_F(VisaChoiceTest, TheSystemsVisaAsTheLinkerFindsItElseOurs) {
    // A bare name goes through the real linker's search, which the test's cache file does not
    // replace. Where that finds a library, the cases expecting none could not hold.
    if (void* system = dlopen("libvisa.so", RTLD_NOW | RTLD_LOCAL)) {
        dlclose(system);
        GTEST_SKIP() << "this machine has a VISA library of its own";
    }
    struct Case {
        const char* what;
        Lines working;                    // files of the system folder that load
        Lines broken;                     // files there that are no library
        // Kept in the given order. One case lists libvisa.so after libvisa.so.7, so taking the
        // first entry would be wrong there.
        std::vector<std::string> cached;  // names the cache lists, each for its file
        const char* named;                // K5830_VISA_LIBRARY, below the folder
        // "own" stands for the private copy; other names are files in the system folder.
        const char* loaded;               // the file loaded, or null for none
        const char* origin;
        Lines failed;  // the files said not to load, in order
    };
    // Versions 5, 12 and 7 tell numbers from text: compared as text, 7 would be the highest, as a
    // number 12 is. The last case has a working system library and a private one, yet expects
    // neither, because the variable names a missing file.
    const std::vector<Case> cases = {
        {"no system VISA", {}, {}, {}, nullptr, "own", "our own, no system VISA found", {}},
        {"libvisa.so only",
         {"libvisa.so"},
         {},
         {"libvisa.so"},
         nullptr,
         "libvisa.so",
         "the system's",
         {}},
        {"versioned only: the highest version, by number",
         {"libvisa.so.5", "libvisa.so.12", "libvisa.so.7"},
         {},
         {"libvisa.so.5", "libvisa.so.12", "libvisa.so.7"},
         nullptr,
         "libvisa.so.12",
         "the system's",
         {}},
        {"the unversioned name before a versioned one",
         {"libvisa.so", "libvisa.so.7"},
         {},
         {"libvisa.so.7", "libvisa.so"},
         nullptr,
         "libvisa.so",
         "the system's",
         {}},
        {"a versioned library that fails to load",
         {},
         {"libvisa.so.7"},
         {"libvisa.so.7"},
         nullptr,
         "own",
         "our own, no system VISA found",
         {"libvisa.so.7"}},
        {"a cache entry whose file is gone",
         {"libvisa.so.5"},
         {},
         {"libvisa.so.5", "libvisa.so.9"},
         nullptr,
         "libvisa.so.5",
         "the system's",
         {}},
        {"K5830_VISA_LIBRARY missing: nothing else is tried",
         {"libvisa.so.7"},
         {},
         {"libvisa.so.7"},
         "missing/libvisa.so",
         nullptr,
         nullptr,
         {"missing/libvisa.so"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so a library left by the previous one cannot be picked up.
        fs::remove_all(root_ + "/system");
        fs::create_directories(root_ + "/system");
        for (const std::string& name : c.working) Install(name);
        // Plain text is no ELF file, so the loader finds it but refuses it.
        for (const std::string& name : c.broken) std::ofstream(System(name)) << "no library\n";
        std::vector<LinkerCacheEntry> cache;
        // The cache may list a file that was never created, as the case with libvisa.so.9 needs.
        for (const std::string& name : c.cached) cache.push_back({name, System(name)});
        const std::string cacheFile = root_ + "/ld.so.cache";
        WriteLinkerCache(cacheFile, cache);
        if (c.named)
            setenv("K5830_VISA_LIBRARY", (root_ + "/" + c.named).c_str(), 1);
        else
            unsetenv("K5830_VISA_LIBRARY");

        Lines expected;
        for (const std::string& name : c.failed) {
            // With the variable set, the failed name is relative to the root; otherwise it is in
            // the system folder.
            const std::string file = c.named ? root_ + "/" + name : System(name);
            expected.push_back("k5830-sfp: cannot load VISA library " + file + ": " +
                               LoaderReason(file));
        }
        const std::string loaded = !c.loaded                        ? ""
                                   : std::string(c.loaded) == "own" ? OwnVisa()
                                                                    : System(c.loaded);
        // The line for the loaded library comes after all failures, as the attempts run in that
        // order. With nothing loaded, origin is null and must not be used.
        if (c.loaded)
            expected.push_back("k5830-sfp: VISA library " + loaded + " (" + c.origin + ")");

        // New for each case, so File() cannot still hold the previous result.
        SharedLibrary library;
        testing::internal::CaptureStderr();
        const bool any = LoadVisaLibrary(library, {root_ + "/private", cacheFile});
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(any, c.loaded != nullptr);
        EXPECT_EQ(library.File(), loaded);
        // Compares everything written to stderr, so an extra or missing line fails as well as a
        // wrong one.
        EXPECT_EQ(SplitLines(said), expected);
    }
}

// A build tree holds no private VISA folder: with no system VISA the program
// runs emulated, and an absent own library is no load failure to report. One
// that is there but broken is.
TEST_F(VisaChoiceTest, OurOwnLibraryAbsentIsNoFailureButBrokenIsSaid) {
    if (void* system = dlopen("libvisa.so", RTLD_NOW | RTLD_LOCAL)) {
        dlclose(system);
        GTEST_SKIP() << "this machine has a VISA library of its own";
    }
    const std::string cacheFile = root_ + "/ld.so.cache";
    // No entries: the file is just its 48-byte header with a count of zero, a valid cache that
    // offers no system library.
    WriteLinkerCache(cacheFile, {});
    struct Case {
        const char* what;
        bool broken;  // else absent
    };
    for (const Case& c : {Case{"absent", false}, Case{"broken", true}}) {
        SCOPED_TRACE(c.what);
        // SetUp put a working copy here; it has to go in both cases.
        fs::remove(OwnVisa());
        if (c.broken) std::ofstream(OwnVisa()) << "no library\n";
        SharedLibrary library;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadVisaLibrary(library, {root_ + "/private", cacheFile}));
        const Lines said = SplitLines(testing::internal::GetCapturedStderr());
        const Lines expected =
            c.broken ? Lines{"k5830-sfp: cannot load VISA library " + OwnVisa() + ": " +
                             LoaderReason(OwnVisa())}
                     : Lines{};
        EXPECT_EQ(said, expected);
    }
}

TEST_F(VisaChoiceTest, ALibraryOfAnotherMachineTypeIsPassedOver) {
    if (void* system = dlopen("libvisa.so", RTLD_NOW | RTLD_LOCAL)) {
        dlclose(system);
        GTEST_SKIP() << "this machine has a VISA library of its own";
    }
    // ldconfig lists the libraries of every architecture it finds; the
    // linker takes only its own, and so does the choice.
    Install("libvisa.so.7");
    // Starts as a working library with the higher version, so only its machine type can make the
    // choice pass it over.
    Install("libvisa.so.9");
    // Opening for both reading and writing keeps the contents; output alone would empty the file.
    std::fstream foreign(System("libvisa.so.9"), std::ios::in | std::ios::out | std::ios::binary);
    // Byte 4 of an ELF file gives its class, 1 for 32-bit and 2 for 64-bit. A 64-bit build writes
    // 1, so the file claims to be 32-bit.
    foreign.seekp(4);
    foreign.put(sizeof(void*) == 8 ? 1 : 2);  // the other word size
    // Flushes the changed byte to disk before the loader looks at the file.
    foreign.close();
    const std::string cacheFile = root_ + "/ld.so.cache";
    WriteLinkerCache(cacheFile, {{"libvisa.so.9", System("libvisa.so.9")},
                                 {"libvisa.so.7", System("libvisa.so.7")}});
    SharedLibrary library;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoadVisaLibrary(library, {root_ + "/private", cacheFile}));
    // The exact text also shows that the foreign library is skipped silently, with no line about a
    // failed load.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "k5830-sfp: VISA library " + System("libvisa.so.7") + " (the system's)\n");
}

TEST(LinkerCache, ReadsWhatLdconfigLists) {
    if (!fs::exists("/sbin/ldconfig")) GTEST_SKIP() << "no ldconfig here";
    // This machine's cache, as ldconfig itself reads it.
    const std::vector<LinkerCacheEntry> system = ReadLinkerCache(kSystemLinkerCache);
    // Without this, two empty lists would compare equal and the next check would prove nothing.
    EXPECT_FALSE(system.empty());
    EXPECT_EQ(system, ListedByLdconfig(kSystemLinkerCache));
    // And the test's own caches, so that they hold what the tests above mean.
    char pattern[] = "/tmp/k5830-linker-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/ld.so.cache";
    const std::vector<LinkerCacheEntry> entries = {{"libvisa.so.7", "/opt/vendor/lib/libvisa.so.7"},
                                                   {"libvisa.so", "/usr/lib/libvisa.so"}};
    WriteLinkerCache(file, entries);
    // Both readers must agree on the written file: the program's, and ldconfig as the independent
    // judge of the format.
    EXPECT_EQ(ReadLinkerCache(file), entries);
    EXPECT_EQ(ListedByLdconfig(file), entries);
    fs::remove_all(pattern);
}

TEST(LinkerCache, AMissingOrForeignFileListsNothing) {
    EXPECT_TRUE(ReadLinkerCache("/nonexistent/ld.so.cache").empty());
    char pattern[] = "/tmp/k5830-linker-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string file = std::string(pattern) + "/ld.so.cache";
    // The first text fails on its magic. The second has the right one and is 20 + 28 = 48 bytes, a
    // full header, but its count field is all ones: it promises over four thousand million entries
    // and holds none, so the reader must check the count against the file's size.
    for (const std::string& text :
         {std::string("not a cache"),
          std::string("glibc-ld.so.cache1.1") + std::string(28, '\xff')}) {
        std::ofstream(file, std::ios::binary) << text;
        EXPECT_TRUE(ReadLinkerCache(file).empty()) << text;
    }
    fs::remove_all(pattern);
}

}  // namespace
