// VXI-11 clients we did not write against the simulator: pyvisa with its
// pure-Python backend (the checks live in pyvisa_vxi11_client.py) and the lxi
// command line. Both ask the portmapper on 127.0.0.1:111, which the
// simulator answers itself when no rpcbind runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "sim_process.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

bool Runs(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The output of command and whether it exited 0.
std::string Output(const std::string& command, bool* ok) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string output;
    if (!pipe) return output;
    char chunk[512];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    *ok = pclose(pipe) == 0;
    return output;
}

class Vxi11Clients : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.Running()) << sim_.Error();
        ASSERT_GT(sim_.Vxi11Port(), 0);
        // Reached through port 111, and not another simulator there.
        const std::string& out = sim_.StartOutput();
        ASSERT_TRUE(out.find("portmapper on 127.0.0.1:111\n") != std::string::npos ||
                    out.find("registered with rpcbind") != std::string::npos)
            << out;
    }
    static std::string Identity() {
        return "MARROWAY-KELTIC,K5830,VXI" + std::to_string(getpid()) + ",A.01.02";
    }
    SimProcess sim_{{"--vxi11", "--idn", Identity()}};
};

TEST_F(Vxi11Clients, PyvisaPyQueriesClearsReadsTheStatusByteAndBlocks) {
    if (!Runs(std::string(kPython) + " -c 'import pyvisa, pyvisa_py'"))
        GTEST_SKIP() << "Debian's python3-pyvisa-py is not installed";
    bool ok = false;
    const std::string output = Output(
        std::string(kPython) + " " + K5830_PYVISA_VXI11_CLIENT + " '" + Identity() + "'", &ok);
    EXPECT_TRUE(ok) << output;
    EXPECT_NE(output.find("pyvisa-py vxi11 client ok"), std::string::npos) << output;
}

TEST_F(Vxi11Clients, TheLxiCommandLineAsksForTheIdentity) {
    if (!Runs("command -v lxi")) GTEST_SKIP() << "Debian's lxi-tools is not installed";
    struct Case {
        std::string command;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"*IDN?", Identity()},
        {"TRIG:SOUR?", "IMM"},
    };
    for (const Case& k : cases) {
        bool ok = false;
        const std::string output = Output("lxi scpi -a 127.0.0.1 -t 5 '" + k.command + "'", &ok);
        EXPECT_TRUE(ok) << output;
        EXPECT_NE(output.find(k.reply), std::string::npos) << k.command << ": " << output;
    }
}

}  // namespace
