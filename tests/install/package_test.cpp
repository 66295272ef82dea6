// The Debian packages of this build, made by cpack in a temporary folder:
// what each holds, what it needs, what lintian says of them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

namespace fs = std::filesystem;

// The names in a list such as "a (>= 1), b | c, d".
Lines PackageNames(const std::string& field) {
    // Each item gives only its first word, so "a (>= 1), b | c, d" becomes a, b, d: the version
    // goes, and so does the alternative c. An empty field gives an empty list.
    Lines names;
    std::istringstream in(field);
    for (std::string item; std::getline(in, item, ',');) {
        std::istringstream words(item);
        std::string name;
        // A blank item, as after a trailing comma, has no word to read and adds no name.
        if (words >> name) names.push_back(name);
    }
    return names;
}

bool Holds(const Lines& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The two header bytes of a gzip file that tell a name or time stamp kept.
bool GzipWithoutNameOrTime(const std::string& file) {
    // In a gzip header bytes 0 and 1 are the magic number, bit 0x08 of byte 3 says that a file
    // name follows, and bytes 4 to 7 hold the time stamp, zero when none is kept.
    std::ifstream in(file, std::ios::binary);
    unsigned char header[8] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    // A missing file, or one shorter than eight bytes, leaves the stream failed, so the answer is
    // false. The array starts zeroed, which keeps the reads of the other bytes defined even then.
    const bool gzip = in && header[0] == 0x1f && header[1] == 0x8b;
    const bool named = header[3] & 0x08;
    const bool stamped = header[4] || header[5] || header[6] || header[7];
    return gzip && !named && !stamped;
}

// The packages are built once for the whole suite and every test reads them from root_. The
// helpers write their output files and unpacked trees there too, so one removal at the end clears
// everything.
class PackageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/k5830-package-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern).string();
        std::string out, err;
        ASSERT_EQ(RunToEnd({K5830_CPACK_COMMAND, "--config", K5830_BUILD_DIR "/CPackConfig.cmake",
                            "-B", root_},
                           root_ + "/cpack", &out, &err),
                  0)
            << out << err;
    }
    static void TearDownTestSuite() {
        // With an error code remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The file of package name, or empty when cpack made none.
    static std::string Deb(const std::string& name) {
        // Only root_ itself is searched, not its subfolders. The underscore ends the package name
        // in a Debian file name, so "k5830-sfp" does not match a file that begins
        // "k5830-sfp-extra_".
        for (const auto& entry : fs::directory_iterator(root_)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + "_", 0) == 0 && entry.path().extension() == ".deb")
                return entry.path().string();
        }
        return "";
    }

    static std::string Field(const std::string& deb, const char* field) {
        std::string out;
        // The exit status is not looked at: a field the package lacks simply comes back as an
        // empty string, which PackageNames turns into an empty list.
        RunToEnd({"/usr/bin/dpkg-deb", "-f", deb, field}, root_ + "/field", &out);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    // The paths of the files a package holds, without the leading "./".
    static Lines Contents(const std::string& deb) {
        std::string out;
        RunToEnd({"/usr/bin/dpkg-deb", "-c", deb}, root_ + "/contents", &out);
        Lines files;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            // A listing line ends in the path, as in "... ./usr/bin/k5830-sim"; skipping the
            // blank, the dot and the slash leaves "usr/bin/k5830-sim". Directories end in a slash
            // and are left out, so only a file's own path can satisfy Holds.
            const size_t at = line.find(" ./");
            if (at != std::string::npos && line.back() != '/') files.push_back(line.substr(at + 3));
        }
        return files;
    }

    static std::string root_;
};

std::string PackageTest::root_;

TEST_F(PackageTest, EachPackageHoldsItsFilesAndNeedsWhatItsFilesLink) {
    // The lists are checked with different strictness: files and depends must be present but may
    // have company, elsewhere must be wholly absent, and recommends must match exactly, order
    // included.
    struct Case {
        std::string package;
        Lines files;      // it holds these
        Lines elsewhere;  // these are the other package's
        Lines depends;    // among its Depends
        Lines recommends;
    };
    const std::vector<Case> cases = {
        {"k5830-sfp",
         {"usr/bin/k5830-sfp", "usr/lib/k5830-sfp/libkvd5830_32.so",
          "usr/lib/k5830-sfp/visa/libvisa.so",
          "usr/share/applications/" K5830_DESKTOP_ID ".desktop",
          "usr/share/metainfo/" K5830_DESKTOP_ID ".metainfo.xml",
          "usr/share/icons/hicolor/scalable/apps/k5830-sfp.svg",
          "usr/share/k5830-sfp/help/contents.html", "usr/share/man/man1/k5830-sfp.1.gz",
          "usr/share/doc/k5830-sfp/copyright", "usr/share/doc/k5830-sfp/changelog.gz",
          "usr/share/lintian/overrides/k5830-sfp"},
         {"usr/bin/k5830-sim", "usr/share/man/man1/k5830-sim.1.gz"},
         // What the program links, found by dpkg-shlibdeps; and the platform
         // plugins it loads.
         {"libqt6widgets6", "libqt6gui6", "libqt6core6", "libc6", "libstdc++6", "qt6-qpa-plugins"},
         {"qt6-wayland"}},
        {"k5830-sim",
         {"usr/bin/k5830-sim", "usr/share/man/man1/k5830-sim.1.gz",
          "usr/share/doc/k5830-sim/copyright", "usr/share/doc/k5830-sim/changelog.gz"},
         {"usr/bin/k5830-sfp", "usr/lib/k5830-sfp/libkvd5830_32.so"},
         {"libc6", "libstdc++6"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        const std::string deb = Deb(c.package);
        // A missing package ends the test here, because the checks below would otherwise run
        // dpkg-deb on an empty path.
        ASSERT_FALSE(deb.empty()) << "cpack made no " << c.package;
        const Lines contents = Contents(deb);
        for (const std::string& file : c.files) EXPECT_TRUE(Holds(contents, file)) << file;
        for (const std::string& file : c.elsewhere) EXPECT_FALSE(Holds(contents, file)) << file;
        const std::string depends = Field(deb, "Depends");
        const Lines needs = PackageNames(depends);
        for (const std::string& package : c.depends)
            EXPECT_TRUE(Holds(needs, package)) << package << " in " << depends;
        // For k5830-sim the expected list is empty, so adding any recommendation to that package
        // fails here.
        EXPECT_EQ(PackageNames(Field(deb, "Recommends")), c.recommends);
        EXPECT_EQ(Field(deb, "Maintainer").find("@localhost"), std::string::npos);
    }
    // The simulator installs alone: nothing of Qt comes with it.
    for (const std::string& package : PackageNames(Field(Deb("k5830-sim"), "Depends")))
        EXPECT_EQ(package.find("qt"), std::string::npos) << package;
}

TEST_F(PackageTest, DocumentsAreAsDebianKeepsThem) {
    for (const char* package : {"k5830-sfp", "k5830-sim"}) {
        SCOPED_TRACE(package);
        // Each package is unpacked into a tree of its own, so a file found below can only have
        // come from the package being checked.
        const std::string tree = root_ + "/tree-" + package;
        std::string out;
        ASSERT_EQ(RunToEnd({"/usr/bin/dpkg-deb", "-x", Deb(package), tree}, root_ + "/x", &out), 0);
        const std::string doc = tree + "/usr/share/doc/" + package;
        const Lines copyright = ReadLines(doc + "/copyright");
        // This must stop the test on an empty file, since the next check reads the first line.
        ASSERT_FALSE(copyright.empty());
        EXPECT_EQ(copyright[0],
                  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
        // Holds compares whole lines, so the licence line must stand exactly so, with nothing
        // before or after it.
        EXPECT_TRUE(Holds(copyright, "License: Expat"));
        EXPECT_TRUE(GzipWithoutNameOrTime(doc + "/changelog.gz"));
        for (const auto& page : fs::directory_iterator(tree + "/usr/share/man/man1"))
            EXPECT_TRUE(GzipWithoutNameOrTime(page.path().string())) << page.path();
        // No maintainer scripts: nothing to run when the package comes or goes.
        std::string control;
        // dpkg-deb -I lists the package's control files by name, so a script would show up in this
        // text.
        RunToEnd({"/usr/bin/dpkg-deb", "-I", Deb(package)}, root_ + "/info", &control);
        EXPECT_EQ(control.find("postinst"), std::string::npos) << control;
        EXPECT_EQ(control.find("postrm"), std::string::npos) << control;
    }
}

TEST_F(PackageTest, LintianReportsNoErrorAndNoWarning) {
    if (!fs::exists("/usr/bin/lintian"))
        GTEST_SKIP() << "lintian is missing (scripts/install-deps)";
    std::string out;
    // The options ask for more than errors and warnings. The lesser remarks are not counted below,
    // but they appear in the failure text with the rest of the output.
    RunToEnd({"/usr/bin/lintian", "-EvIL", "+pedantic", Deb("k5830-sfp"), Deb("k5830-sim")},
             root_ + "/lintian", &out);
    Lines complaints;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) complaints.push_back(line);
    // Comparing with an empty list, rather than testing a count, makes a failure print the
    // offending lines themselves.
    EXPECT_EQ(complaints, Lines{}) << out;
}

}  // namespace
