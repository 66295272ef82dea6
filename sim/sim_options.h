// What the simulator is told on its command line.
#pragma once

#include <array>
#include <string>

#include "algorithm_store.h"

struct SimOptions {
    int port = 5025;
    std::string logPath;
    int replyDelayMs = 0;  // every reply waits this long
    bool silent = false;   // never reply
    int testMs = 3000;     // time "*TST?" takes
    int calMs = 3000;      // time "*CAL?" takes
    int testResult = 0;
    int calResult = 0;
    int tareMs = 0;      // time "CAL:TARE" takes
    int tareResult = 0;  // what "CAL:TARE?" answers: 0 the tare passed, 1 it failed
    size_t fifoCapacity = 65024;
    // Any algorithm the store takes fits in one message. Also what one
    // client's unfinished line may hold.
    size_t maxMessage = AlgorithmStore::kMaxBytes;
    // What the unfinished lines of all clients together may hold (at least
    // one message): past it the client idle longest within a line is closed.
    size_t maxOpenLines = 64u << 20;
    int idleTimeoutMs = 30000;  // a client idle this long within a line is closed
    bool faults = false;        // the fault commands for tests exist
    bool vxi11 = false;         // serve VXI-11 too
    int vxi11Port = 0;          // its core channel; 0 picks a free port
    // Where its own portmapper listens; kRpcbindOr111: register with the
    // system's rpcbind when one answers, else answer on 111 itself.
    static constexpr int kRpcbindOr111 = -1;
    int portmapperPort = kRpcbindOr111;
    bool showVersion = false;  // --version: say the version and stop
    std::string identity = "MARROWAY-KELTIC,K5830,SIM5830,A.01.02";
    // "SYST:CTYP?" text per plug-on position; "EMPTY" for an empty one.
    std::array<std::string, 8> scpTypes = {
        "MARROWAY-KELTIC,K5831 8-channel direct input,0",
        "MARROWAY-KELTIC,K5832 8-channel programmable filter and gain,0",
        "MARROWAY-KELTIC,K5833 8-channel strain bridge,0",
        "MARROWAY-KELTIC,K5834 8-channel voltage output,0",
        "EMPTY",
        "EMPTY",
        "EMPTY",
        "EMPTY"};

    // Reads argv; false with a message in error for bad options. help is
    // set for --help.
    static bool Parse(int argc, char** argv, SimOptions* options, std::string* error, bool* help);
    static const char* Usage();
};
