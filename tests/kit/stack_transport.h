// The transports the stack tests run over: the simulator's TCP line protocol
// and VXI-11 (the simulator standing in for a LAN gateway, with its own
// portmapper on a free port, never 111).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "live_stack.h"
#include "sim_process.h"

enum class StackTransport { kTcp, kVxi11 };

inline std::string TransportName(const ::testing::TestParamInfo<StackTransport>& info) {
    return info.param == StackTransport::kTcp ? "Tcp" : "Vxi11";
}

inline std::vector<std::string> SimArguments(StackTransport transport,
                                             std::vector<std::string> more = {}) {
    if (transport == StackTransport::kVxi11)
        more.insert(more.begin(), {"--vxi11", "--portmapper-port", "0"});
    return more;
}

// A resource table row naming sim over transport; a VXI-11 row names the
// core channel's port, so no portmapper is asked.
inline std::string TableLine(const SimProcess& sim, StackTransport transport,
                             const std::string& resource, const std::string& attributes = "") {
    if (transport == StackTransport::kTcp) return sim.ResourceTableLine(resource, attributes);
    std::string line = resource + "  vxi11=127.0.0.1:" + std::to_string(sim.Vxi11Port());
    if (!attributes.empty()) line += "  " + attributes;
    return line;
}

// Points a live stack's table at its simulator over transport (the VISA
// library reads it when the driver opens its resource manager).
inline void RouteTable(LiveStack& stack, StackTransport transport) {
    std::ofstream(stack.Directory() + "/resources.txt")
        << TableLine(stack.Sim(), transport, LiveStack::kResource,
                     "intf=2 manf=4095 model=965 slot=3")
        << "\n";
}
