// Where our VISA library finds its resource table: the variable's file, the
// operator's configuration, the machine's; the first that exists.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "resource_table.h"
#include "resource_table_file.h"

namespace {

namespace fs = std::filesystem;

// Sets or unsets a variable for one scope and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ResourceTableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/k5830-resources-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = fs::canonical(pattern).string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // Writes a one-row table naming resource at path below the folder.
    std::string Write(const std::string& path, const std::string& resource) {
        const std::string file = root_ + "/" + path;
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << resource << "  tcp=127.0.0.1:5025  intf=2\n";
        return file;
    }
    std::string root_;
};

TEST_F(ResourceTableFileTest, TheFirstThatExistsIsTheTable) {
    struct Case {
        const char* what;
        std::vector<const char*> files;  // written below the folder
        std::optional<std::string> named, configHome;
        const char* expected;  // below the folder; null: no table
    };
    const char* const named = "named/table";
    const char* const xdg = "xdg/k5830-sfp/visa-resources";
    const char* const home = "home/.config/k5830-sfp/visa-resources";
    const char* const system = "etc/k5830-sfp/visa-resources";
    const std::vector<Case> cases = {
        {"none anywhere", {}, std::nullopt, std::nullopt, nullptr},
        {"the variable's before all", {named, xdg, system}, "named/table", "xdg", named},
        {"a variable naming no file: the next", {xdg}, "named/missing", "xdg", xdg},
        {"the configuration folder XDG_CONFIG_HOME names", {xdg, home, system}, {}, "xdg", xdg},
        {"~/.config without XDG_CONFIG_HOME", {home, system}, {}, std::nullopt, home},
        {"~/.config when XDG_CONFIG_HOME is relative", {home}, {}, "relative/folder", home},
        {"the machine's last", {system}, {}, "xdg", system},
    };
    ScopedVariable homeVariable("HOME", root_ + "/home");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const char* file : c.files) Write(file, "VXI0::1::INSTR");
        std::optional<std::string> namedPath, configHome = c.configHome;
        if (c.named) namedPath = root_ + "/" + *c.named;
        if (configHome && (*configHome)[0] != 'r') configHome = root_ + "/" + *configHome;
        ScopedVariable namedVariable("K5830_VISA_RESOURCES", namedPath);
        ScopedVariable configVariable("XDG_CONFIG_HOME", configHome);
        testing::internal::CaptureStderr();
        const std::string found = ResourceTableFile(root_ + "/etc/k5830-sfp");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(found, c.expected ? root_ + "/" + c.expected : "");
        // Only a variable naming no file is worth a word.
        const bool missingNamed = namedPath && !fs::exists(*namedPath);
        EXPECT_EQ(
            said.find("libvisa: resource table " + root_ + "/named/missing: cannot be opened"),
            missingNamed ? 0u : std::string::npos)
            << said;
    }
}

TEST_F(ResourceTableFileTest, AProgramWithoutTheVariableReadsTheOperatorsTable) {
    // As the desktop menu starts it: no variable of ours, the usual home.
    ScopedVariable homeVariable("HOME", root_);
    ScopedVariable configVariable("XDG_CONFIG_HOME", std::nullopt);
    ScopedVariable namedVariable("K5830_VISA_RESOURCES", std::nullopt);
    Write(".config/k5830-sfp/visa-resources", "VXI0::24::INSTR");
    const auto table = ResourceTable::FromEnvironment();
    ASSERT_EQ(table->Rows().size(), 1u);
    EXPECT_EQ(table->Rows()[0].name, "VXI0::24::INSTR");
}

// Sets a file's time stamp an hour back, as an operator's table that has lain
// there a while.
void Age(const std::string& file) {
    const auto old = fs::last_write_time(file) - std::chrono::hours(1);
    fs::last_write_time(file, old);
}

// The program's manager and its driver's share one read of a table that has
// lain there a while; any change to the file is read again.
TEST_F(ResourceTableFileTest, ASettledTableIsReadOnceAndAChangedOneAgain) {
    ScopedVariable namedVariable("K5830_VISA_RESOURCES", root_ + "/table");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* expected;  // the resource the next open lists
    };
    const std::vector<Case> cases{
        {"unchanged", [] {}, "VXI0::24::INSTR"},
        // Same size and the old time stamp put back: only the inode's change time moved.
        {"rewritten in place",
         [this] {
             const auto stamp = fs::last_write_time(root_ + "/table");
             Write("table", "VXI0::25::INSTR");
             fs::last_write_time(root_ + "/table", stamp);
         },
         "VXI0::25::INSTR"},
        {"replaced by another file",
         [this] {
             Age(Write("new", "VXI0::26::INSTR"));
             fs::rename(root_ + "/new", root_ + "/table");
         },
         "VXI0::26::INSTR"},
        {"written twice this instant",
         [this] {
             Write("table", "VXI0::27::INSTR");
             ASSERT_EQ(ResourceTable::FromEnvironment()->Rows().at(0).name, "VXI0::27::INSTR");
             Write("table", "VXI0::28::INSTR");
         },
         "VXI0::28::INSTR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Age(Write("table", "VXI0::24::INSTR"));
        const auto first = ResourceTable::FromEnvironment();
        ASSERT_EQ(first->Rows().size(), 1u);
        EXPECT_EQ(first->Rows()[0].name, "VXI0::24::INSTR");
        EXPECT_EQ(ResourceTable::FromEnvironment(), first) << "a settled table is read again";
        c.change();
        const auto next = ResourceTable::FromEnvironment();
        ASSERT_EQ(next->Rows().size(), 1u);
        EXPECT_EQ(next->Rows()[0].name, c.expected);
        EXPECT_EQ(next == first, std::string(c.what) == "unchanged");
    }
}

}  // namespace
