/*
 * Brings up a simulator, a resource table that points at it and the driver library, in that order,
 * because the table needs the simulator's port and the library is loaded with the environment
 * already set. The constructor stops at the first step that fails and leaves the reason in error_,
 * so a test must check Error() before it uses Sim() or Api(). The waiting helpers poll, either the
 * simulator's log file or the instrument through the driver.
 */
#include "live_stack.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "instrument/instr_codes.h"

std::string LiveStack::VisaLibraryPath() { return K5830_VISA_LIBRARY_PATH; }
std::string LiveStack::DriverLibraryPath() { return K5830_DRIVER_LIBRARY_PATH; }

// One missing symbol makes the whole set unusable, so tests can call through any of these pointers
// without checking each for null.
bool DriverApi::Complete() const {
    return init && timeOut && errorQueryDetect && selfTest && cmd && cmdString && cmdInt32 &&
           cmdReal64 && readCvt && readFifo && errorMessage && errorQuery && dcl && downloadAlg &&
           algArray && revisionQuery;
}

LiveStack::LiveStack(const std::vector<std::string>& simArguments) {
    char pattern[] = "/tmp/k5830-stack-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, which is why pattern is a writable
    // array and not a string literal.
    if (!mkdtemp(pattern)) {
        error_ = "no temporary directory";
        return;
    }
    directory_ = pattern;
    logPath_ = directory_ + "/sim.log";
    std::vector<std::string> arguments = {"--log", logPath_};
    arguments.insert(arguments.end(), simArguments.begin(), simArguments.end());
    sim_ = new SimProcess(arguments);
    if (!sim_->Running()) {
        error_ = sim_->Error();
        return;
    }
    std::string table = directory_ + "/resources.txt";
    // The stream is a temporary that is destroyed at the end of this statement, so the table is
    // flushed and closed before the driver library is loaded.
    std::ofstream(table) << "# the simulator as a VXI instrument\n"
                         << sim_->ResourceTableLine(kResource, "intf=2 manf=4095 model=965 slot=3")
                         << "\n";
    // These settings belong to the whole process and replace earlier values; a second LiveStack
    // redirects the variables to its own table.
    setenv("K5830_VISA_RESOURCES", table.c_str(), 1);
    setenv("K5830_VISA_LIBRARY", VisaLibraryPath().c_str(), 1);
    if (!library_.Load(DriverLibraryPath())) {
        error_ = library_.Error();
        return;
    }
    api_.init = library_.Function<Kvd5830InitFn>("kvd5830_init");
    api_.timeOut = library_.Function<Kvd5830TimeOutFn>("kvd5830_timeOut");
    api_.errorQueryDetect =
        library_.Function<Kvd5830ErrorQueryDetectFn>("kvd5830_errorQueryDetect");
    api_.selfTest = library_.Function<Kvd5830SelfTestFn>("kvd5830_self_test");
    api_.cmd = library_.Function<Kvd5830CmdFn>("kvd5830_cmd");
    api_.cmdString = library_.Function<Kvd5830CmdStringQFn>("kvd5830_cmdString_Q");
    api_.cmdInt32 = library_.Function<Kvd5830CmdInt32QFn>("kvd5830_cmdInt32_Q");
    api_.cmdReal64 = library_.Function<Kvd5830CmdReal64QFn>("kvd5830_cmdReal64_Q");
    api_.readCvt = library_.Function<Kvd5830ReadCvtQFn>("kvd5830_readCVT_Q");
    api_.readFifo = library_.Function<Kvd5830ReadFifoQFn>("kvd5830_readFifo_Q");
    api_.errorMessage = library_.Function<Kvd5830ErrorMessageFn>("kvd5830_error_message");
    api_.errorQuery = library_.Function<Kvd5830ErrorQueryFn>("kvd5830_error_query");
    api_.dcl = library_.Function<Kvd5830DclFn>("kvd5830_dcl");
    api_.downloadAlg = library_.Function<Kvd5830DownloadAlgFn>("kvd5830_downloadAlg");
    api_.algArray = library_.Function<Kvd5830AlgArrayFn>("kvd5830_algArray");
    api_.revisionQuery = library_.Function<Kvd5830RevisionQueryFn>("kvd5830_revision_query");
    if (!api_.Complete()) error_ = "the driver library lacks a function";
}

LiveStack::~LiveStack() {
    // Deleting the simulator stops it and waits for its end, so it no longer writes the log when
    // the files are removed. sim_ is still null if the directory could not be made, and delete
    // accepts that.
    delete sim_;
    if (!directory_.empty()) {
        std::remove(logPath_.c_str());
        std::remove((directory_ + "/resources.txt").c_str());
        rmdir(directory_.c_str());  // fails harmlessly when a test left files of its own
    }
}

std::vector<std::string> LiveStack::LogLines() const {
    // The file is opened afresh and read from its start on each call, so lines added since the
    // last call are seen; a file that cannot be opened gives an empty list.
    std::ifstream file(logPath_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

bool LiveStack::WaitForLogLine(const std::string& line, int timeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The log is checked before the clock, so even a time-out of 0 looks once.
    do {
        auto lines = LogLines();
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

uint32_t LiveStack::Open(uint16_t reset) {
    uint32_t session = 0;
    // Any status other than 0 counts as failure here, a positive one included.
    if (api_.init(kResource, 0, reset, &session) != 0) return 0;
    return session;
}

bool WaitForMeasurementEnd(const DriverApi& api, uint32_t session, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int32_t condition = 0;
        // Only a negative status ends the wait early; a failed query therefore gives the same
        // false as a time-out.
        if (api.cmdInt32(session, "STAT:OPER:COND?", &condition) < 0) return false;
        if (!(condition & kMeasuringBit)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
