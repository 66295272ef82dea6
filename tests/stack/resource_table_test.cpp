// The VISA resource table file and the search expressions over it.
#include "resource_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "resource_manager.h"

namespace {

TEST(ResourceTable, RowsKeepFileOrderAndBadRowsAreNamed) {
    const std::string text =
        "# instruments\n"
        "VXI0::24::INSTR  tcp=127.0.0.1:5025  intf=2  manf=4095  model=965  slot=3\n"
        "\n"
        "GPIB0::9::INSTR tcp=localhost:5026 intf=1   # trailing comment\n"
        "VXI0::25::INSTR intf=2\n"
        "VXI0::26::INSTR tcp=127.0.0.1:99999\n"
        "VXI0::27::INSTR tcp=127.0.0.1:5027 manf=70000\n"
        "VXI0::28::INSTR tcp=127.0.0.1:5028 colour=red\n"
        "vxi0::24::instr tcp=127.0.0.1:5029\n"
        "VXI0::30::INSTR tcp=127.0.0.1:5030 manf=0x0FFF model=0965 slot=09\n";
    std::vector<std::string> errors;
    ResourceTable table = ResourceTable::Parse(text, &errors);
    ASSERT_EQ(table.Rows().size(), 3u);
    const ResourceRow& vxi = table.Rows()[0];
    EXPECT_EQ(vxi.name, "VXI0::24::INSTR");
    EXPECT_EQ(vxi.host, "127.0.0.1");
    EXPECT_EQ(vxi.port, "5025");
    EXPECT_EQ(vxi.interfaceType, 2);
    EXPECT_EQ(vxi.manufacturerId, 4095);
    EXPECT_EQ(vxi.modelCode, 965);
    EXPECT_EQ(vxi.slot, 3);
    const ResourceRow& gpib = table.Rows()[1];
    EXPECT_EQ(gpib.host, "localhost");
    EXPECT_FALSE(gpib.manufacturerId.has_value());
    EXPECT_EQ(table.Find("gpib0::9::instr"), &gpib);
    EXPECT_EQ(table.Find("GPIB0::10::INSTR"), nullptr);
    const ResourceRow& zeros = table.Rows()[2];  // leading zeros are decimal, 0x is hex
    EXPECT_EQ(zeros.manufacturerId, 4095);
    EXPECT_EQ(zeros.modelCode, 965);
    EXPECT_EQ(zeros.slot, 9);
    const std::vector<std::string> expected = {
        "line 5: row has no tcp=host:port",      "line 6: tcp= needs host:port",
        "line 7: manf= needs a number 0..65535", "line 8: unknown field 'colour'",
        "line 9: resource listed twice",
    };
    EXPECT_EQ(errors, expected);
}

TEST(ResourceTable, NamesAndPortsThatCannotBeOpenedAreRefused) {
    const std::string longest(255, 'N');
    const std::string text = longest + " tcp=127.0.0.1:5025\n" +  // a name VISA can hand out
                             longest + "X tcp=127.0.0.1:5025\n" +
                             "VXI0::31::INSTR tcp=127.0.0.1:0x13c5\n"
                             "VXI0::32::INSTR tcp=127.0.0.1:+5025\n"
                             "VXI0::33::INSTR tcp=127.0.0.1:05025 manf=0x0FFF\n";
    std::vector<std::string> errors;
    ResourceTable table = ResourceTable::Parse(text, &errors);
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[0].name, longest);
    EXPECT_EQ(table.Rows()[1].port, "05025");
    const std::vector<std::string> expected = {
        "line 2: resource name longer than 255 characters",
        "line 3: tcp= needs host:port",
        "line 4: tcp= needs host:port",
    };
    EXPECT_EQ(errors, expected);
}

TEST(ResourceTable, DuplicatesAreFoundAmongManyRows) {
    std::string text;
    const int rows = 50000;
    for (int i = 0; i < rows; ++i)
        text += "VXI0::" + std::to_string(i) + "::INSTR tcp=127.0.0.1:5025\n";
    text += "vxi0::49999::instr tcp=127.0.0.1:5026\nVXI0::0::INSTR tcp=127.0.0.1:5026\n";
    std::vector<std::string> errors;
    ResourceTable table = ResourceTable::Parse(text, &errors);
    EXPECT_EQ(table.Rows().size(), static_cast<size_t>(rows));
    const std::vector<std::string> expected = {"line 50001: resource listed twice",
                                               "line 50002: resource listed twice"};
    EXPECT_EQ(errors, expected);
    ASSERT_NE(table.Find("Vxi0::12345::Instr"), nullptr);
    EXPECT_EQ(table.Find("Vxi0::12345::Instr")->name, "VXI0::12345::INSTR");
}

// Only a regular file of a sensible size is read; anything else is refused
// with its reason, at once (a FIFO without a writer must not block).
TEST(ResourceTable, OnlyRegularFilesAreRead) {
    char directory[] = "/tmp/k5830-table-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string dir = directory;
    std::ofstream(dir + "/table.txt") << "VXI0::24::INSTR tcp=127.0.0.1:5025\nBAD\n";
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    { std::ofstream big(dir + "/big.txt"); }
    ASSERT_EQ(truncate((dir + "/big.txt").c_str(), 17 << 20), 0);  // sparse
    struct Case {
        std::string path;
        size_t rows;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {dir + "/table.txt", 1, {"line 2: row has no tcp=host:port"}},
        {dir, 0, {"is a directory"}},
        {dir + "/fifo", 0, {"is not a regular file"}},
        {"/dev/zero", 0, {"is not a regular file"}},
        {dir + "/big.txt", 0, {"is larger than 16 MiB"}},
        {dir + "/none.txt", 0, {"cannot be opened: No such file or directory"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        ResourceTable table = ResourceTable::FromFile(c.path, &errors);
        EXPECT_EQ(table.Rows().size(), c.rows) << c.path;
        EXPECT_EQ(errors, c.errors) << c.path;
    }
    for (const char* file : {"/table.txt", "/fifo", "/big.txt"}) std::remove((dir + file).c_str());
    rmdir(directory);
}

TEST(ResourceTable, SearchExpressions) {
    struct Case {
        const char* expression;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"?*INSTR", "VXI0::24::INSTR", true},
        {"?*INSTR", "TCPIP0::h::5025::SOCKET", false},
        {"?*instr", "VXI0::24::INSTR", true},
        {"VXI?*", "GPIB0::9::INSTR", false},
        {"GPIB[0-9]*::?*", "GPIB12::9::INSTR", true},
        {"GPIB[^0]::?*", "GPIB0::9::INSTR", false},
        {"VXI0::2?::INSTR", "VXI0::24::INSTR", true},
        {"VXI0::2?::INSTR", "VXI0::245::INSTR", false},
        {"*", "VXI0::24::INSTR", false},
        {"[", "[", false},
        {"?*?*?*INSTR", "VXI0::24::INSTR", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesVisaExpression(c.expression, c.name), c.match)
            << c.expression << " " << c.name;
    // Many repeats against a name they cannot match: no backtracking blow-up.
    std::string many;
    for (int i = 0; i < 200; ++i) many += "?*";
    EXPECT_FALSE(MatchesVisaExpression(many + "X", std::string(255, 'A')));
    EXPECT_TRUE(MatchesVisaExpression(many + "A", std::string(255, 'A')));
}

}  // namespace
