// The VISA resource table file and the search expressions over it.
#include "resource_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "resource_manager.h"
#include "resource_name.h"
#include "visa_api.h"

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
    // References into the table's own rows, valid only while table lives and its rows stay put.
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
    // A field left out of the row stays empty instead of reading as 0, which manf= would accept as
    // a number.
    EXPECT_FALSE(gpib.manufacturerId.has_value());
    // Find ignores case and returns the address of the stored row, not of a copy, hence the
    // comparison with &gpib.
    EXPECT_EQ(table.Find("gpib0::9::instr"), &gpib);
    EXPECT_EQ(table.Find("GPIB0::10::INSTR"), nullptr);
    const ResourceRow& zeros = table.Rows()[2];  // leading zeros are decimal, 0x is hex
    EXPECT_EQ(zeros.manufacturerId, 4095);
    EXPECT_EQ(zeros.modelCode, 965);
    EXPECT_EQ(zeros.slot, 9);
    const std::vector<std::string> expected = {
        "line 5: row has no tcp=host:port or vxi11=host",
        "line 6: tcp= needs host:port",
        "line 7: manf= needs a number 0..65535",
        "line 8: unknown field 'colour'",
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
                             "VXI0::33::INSTR tcp=127.0.0.1:05025 manf=0x0FFF\n" +
                             // a NUL byte would cut the name or the port VISA hands on
                             "VXI0::34::INSTR" + std::string(1, '\0') + "X tcp=127.0.0.1:5025\n" +
                             "VXI0::35::INSTR tcp=127.0.0.1:5025" + std::string(1, '\0') + "9\n";
    std::vector<std::string> errors;
    ResourceTable table = ResourceTable::Parse(text, &errors);
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[0].name, longest);
    // The port is kept as text, leading zero included. It must be plain digits: 0x13c5 and +5025
    // are refused, although manf= on the same kept row may be hexadecimal.
    EXPECT_EQ(table.Rows()[1].port, "05025");
    const std::vector<std::string> expected = {
        "line 2: resource name longer than 255 characters",
        "line 3: tcp= needs host:port",
        "line 4: tcp= needs host:port",
        "line 6: row holds a NUL byte",
        "line 7: row holds a NUL byte",
    };
    EXPECT_EQ(errors, expected);
}

TEST(ResourceTable, DuplicatesAreFoundAmongManyRows) {
    std::string text;
    // Large enough that the way of finding repeats matters: comparing each row with all rows
    // before it would take about 1.25 billion comparisons.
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
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char directory[] = "/tmp/k5830-table-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string dir = directory;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before FromFile reads it.
    std::ofstream(dir + "/table.txt") << "VXI0::24::INSTR tcp=127.0.0.1:5025\nBAD\n";
    ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
    { std::ofstream big(dir + "/big.txt"); }
    // 17 << 20 is 17 MiB, one MiB above the limit. The file has size but no written data, so it
    // costs hardly any disk space.
    ASSERT_EQ(truncate((dir + "/big.txt").c_str(), 17 << 20), 0);  // sparse
    struct Case {
        std::string path;
        size_t rows;
        std::vector<std::string> errors;
    };
    // A bad row costs only itself and is reported with its line; a file refused as a whole gives
    // no rows and one reason without a line number. /dev/zero has no end, so reading it until end
    // of file would never finish.
    const std::vector<Case> cases = {
        {dir + "/table.txt", 1, {"line 2: row has no tcp=host:port or vxi11=host"}},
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
    // rmdir removes only an empty folder, so the files have to go first.
    for (const char* file : {"/table.txt", "/fifo", "/big.txt"}) std::remove((dir + file).c_str());
    rmdir(directory);
}

TEST(ResourceTable, SearchExpressions) {
    struct Case {
        const char* expression;
        const char* name;
        bool match;
    };
    // In VISA expressions ? stands for any one character and * repeats the item before it zero or
    // more times, so ?* is any run. The whole name must match, without regard to case:
    // VXI0::2?::INSTR takes 24 but not 245. A * with nothing before it and an unclosed [ match
    // nothing, not even the same text.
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
    // No X occurs among the 255 A's, so a matcher that backtracks would try every way of sharing
    // them out among 200 repeats. With a final A instead, that A takes the last character and the
    // repeats share the other 254.
    for (int i = 0; i < 200; ++i) many += "?*";
    EXPECT_FALSE(MatchesVisaExpression(many + "X", std::string(255, 'A')));
    EXPECT_TRUE(MatchesVisaExpression(many + "A", std::string(255, 'A')));
}

// Resource names that need no table, read by the VISA rules. The standard
// device names reach the host in lower case, as a command-line address
// arrives upper case.
TEST(ResourceName, TcpipNamesGiveTransportHostAndDevice) {
    struct Case {
        const char* name;
        bool valid;
        Transport transport;
        const char* host;
        const char* port;
        const char* device;
    };
    const auto vxi11 = Transport::kVxi11;
    const auto socket = Transport::kSocket;
    // Without a device field the device is inst0. Only inst or gpib followed by numbers is
    // lowered, so INSTRUMENT7 and GPIB0,X stay as written. Brackets keep the colons of an IPv6
    // address from splitting the name and are dropped from the host. On refused rows the transport
    // is filler.
    const Case cases[] = {
        {"TCPIP0::192.168.1.5::INSTR", true, vxi11, "192.168.1.5", "", "inst0"},
        {"TCPIP::gateway.lab::gpib0,24::INSTR", true, vxi11, "gateway.lab", "", "gpib0,24"},
        {"TCPIP0::127.0.0.1::INST0::INSTR", true, vxi11, "127.0.0.1", "", "inst0"},
        {"TCPIP0::GW::GPIB0,24::INSTR", true, vxi11, "GW", "", "gpib0,24"},
        {"TCPIP3::gw::gpib1,7,2::instr", true, vxi11, "gw", "", "gpib1,7,2"},
        {"tcpip0::gw::inst12::Instr", true, vxi11, "gw", "", "inst12"},
        {"TCPIP0::gw::Mainframe::INSTR", true, vxi11, "gw", "", "Mainframe"},  // as written
        {"TCPIP0::gw::INSTRUMENT7::INSTR", true, vxi11, "gw", "", "INSTRUMENT7"},
        {"TCPIP0::gw::GPIB0,X::INSTR", true, vxi11, "gw", "", "GPIB0,X"},
        {"TCPIP0::[fe80::1]::inst0::INSTR", true, vxi11, "fe80::1", "", "inst0"},
        {"TCPIP0::127.0.0.1::5025::SOCKET", true, socket, "127.0.0.1", "5025", ""},
        {"TCPIP1::host-1::5025::socket", true, socket, "host-1", "5025", ""},
        {"TCPIP0::127.0.0.1::notaport::SOCKET", false, vxi11, "", "", ""},
        {"TCPIP0::127.0.0.1::70000::SOCKET", false, vxi11, "", "", ""},
        {"TCPIP0::127.0.0.1::SOCKET", false, vxi11, "", "", ""},
        {"TCPIPX::gw::INSTR", false, vxi11, "", "", ""},
        {"TCPIP0::::INSTR", false, vxi11, "", "", ""},
        {"TCPIP0::bad host::INSTR", false, vxi11, "", "", ""},
        {"TCPIP0::gw::in st0::INSTR", false, vxi11, "", "", ""},
        {"TCPIP0::gw::inst0::extra::INSTR", false, vxi11, "", "", ""},
        {"TCPIP0::gw::inst0::BACKPLANE", false, vxi11, "", "", ""},
        {"TCPIP0::[fe80::1::INSTR", false, vxi11, "", "", ""},
        {"VXI0::24::INSTR", false, vxi11, "", "", ""},
        {"GPIB0::9::INSTR", false, vxi11, "", "", ""},
    };
    for (const Case& c : cases) {
        ResourceRow row;
        // The row is looked at only after a name was accepted; for refused names the verdict is
        // the whole check.
        ASSERT_EQ(ParseTcpipResource(c.name, &row), c.valid) << c.name;
        if (!c.valid) continue;
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.transport, c.transport) << c.name;
        EXPECT_EQ(row.host, c.host) << c.name;
        EXPECT_EQ(row.port, c.port) << c.name;
        EXPECT_EQ(row.device, c.device) << c.name;
        // The name has no intf= field to say so, hence the parser itself must set the interface
        // type.
        EXPECT_EQ(row.interfaceType, VI_INTF_TCPIP) << c.name;
    }
}

// A row may name a VXI-11 host (a LAN instrument or gateway) instead of a
// TCP port: by its portmapper, or by its core channel's port.
TEST(ResourceTable, RowsMayNameAVxi11Gateway) {
    const std::string text =
        "VXI0::24::INSTR  vxi11=gw.lab  device=GPIB0,24  intf=2  manf=4095  model=965  slot=3\n"
        "VXI0::25::INSTR  vxi11=127.0.0.1:4321  intf=2\n"
        "VXI0::26::INSTR  tcp=127.0.0.1:5025 device=inst0\n"
        "VXI0::27::INSTR  vxi11=gw tcp=127.0.0.1:5025\n"
        "VXI0::28::INSTR  vxi11=gw:0\n"
        "VXI0::29::INSTR  vxi11= \n"
        "VXI0::30::INSTR  vxi11=gw device=\n";
    std::vector<std::string> errors;
    ResourceTable table = ResourceTable::Parse(text, &errors);
    ASSERT_EQ(table.Rows().size(), 2u);
    const ResourceRow& gateway = table.Rows()[0];
    EXPECT_EQ(gateway.transport, Transport::kVxi11);
    EXPECT_EQ(gateway.host, "gw.lab");
    EXPECT_EQ(gateway.port, "");  // asks the portmapper
    // Table rows lower the standard device names just as TCPIP resource names do: GPIB0,24 becomes
    // gpib0,24.
    EXPECT_EQ(gateway.device, "gpib0,24");
    EXPECT_EQ(gateway.interfaceType, 2);
    EXPECT_EQ(gateway.modelCode, 965);
    const ResourceRow& direct = table.Rows()[1];
    EXPECT_EQ(direct.transport, Transport::kVxi11);
    EXPECT_EQ(direct.host, "127.0.0.1");
    EXPECT_EQ(direct.port, "4321");
    EXPECT_EQ(direct.device, "inst0");
    const std::vector<std::string> expected = {
        "line 3: device= needs vxi11=",           "line 4: row names its instrument twice",
        "line 5: vxi11= needs host or host:port", "line 6: vxi11= needs host or host:port",
        "line 7: device= needs a device name",
    };
    EXPECT_EQ(errors, expected);
}

}  // namespace
