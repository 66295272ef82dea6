// The VISA resource table file and the search expressions over it.
#include "resource_table.h"

#include <gtest/gtest.h>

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesVisaExpression(c.expression, c.name), c.match)
            << c.expression << " " << c.name;
}

}  // namespace
