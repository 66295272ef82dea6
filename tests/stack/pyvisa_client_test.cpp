// pyvisa with the pyvisa-py backend, a VISA client we did not write, against
// the simulator (the checks live in pyvisa_client.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sim_process.h"

namespace {

constexpr const char* kPython = "/usr/bin/python3";

bool HasPyvisa() {
    std::string command = std::string(kPython) + " -c 'import pyvisa, pyvisa_py' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST(PyvisaClient, TalksToTheSimulatorOverARawSocket) {
    if (!HasPyvisa()) GTEST_SKIP() << "Debian's python3-pyvisa-py is not installed";
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    std::string command = std::string(kPython) + " " + K5830_PYVISA_CLIENT + " " +
                          std::to_string(sim.Port()) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char chunk[512];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("pyvisa-py client ok"), std::string::npos) << output;
}

}  // namespace
