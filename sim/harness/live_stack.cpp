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

bool DriverApi::Complete() const {
    return init && timeOut && errorQueryDetect && selfTest && cmd && cmdString && cmdInt32 &&
           cmdReal64 && readCvt && readFifo && errorMessage && errorQuery && dcl && downloadAlg &&
           algArray && revisionQuery;
}

std::string LoadDriverApi(SharedLibrary* library, DriverApi* api) {
    setenv("K5830_VISA_LIBRARY", LiveStack::VisaLibraryPath().c_str(), 1);
    if (!library->Load(LiveStack::DriverLibraryPath())) return library->Error();
    api->init = library->Function<Kvd5830InitFn>("kvd5830_init");
    api->timeOut = library->Function<Kvd5830TimeOutFn>("kvd5830_timeOut");
    api->errorQueryDetect =
        library->Function<Kvd5830ErrorQueryDetectFn>("kvd5830_errorQueryDetect");
    api->selfTest = library->Function<Kvd5830SelfTestFn>("kvd5830_self_test");
    api->cmd = library->Function<Kvd5830CmdFn>("kvd5830_cmd");
    api->cmdString = library->Function<Kvd5830CmdStringQFn>("kvd5830_cmdString_Q");
    api->cmdInt32 = library->Function<Kvd5830CmdInt32QFn>("kvd5830_cmdInt32_Q");
    api->cmdReal64 = library->Function<Kvd5830CmdReal64QFn>("kvd5830_cmdReal64_Q");
    api->readCvt = library->Function<Kvd5830ReadCvtQFn>("kvd5830_readCVT_Q");
    api->readFifo = library->Function<Kvd5830ReadFifoQFn>("kvd5830_readFifo_Q");
    api->errorMessage = library->Function<Kvd5830ErrorMessageFn>("kvd5830_error_message");
    api->errorQuery = library->Function<Kvd5830ErrorQueryFn>("kvd5830_error_query");
    api->dcl = library->Function<Kvd5830DclFn>("kvd5830_dcl");
    api->downloadAlg = library->Function<Kvd5830DownloadAlgFn>("kvd5830_downloadAlg");
    api->algArray = library->Function<Kvd5830AlgArrayFn>("kvd5830_algArray");
    api->revisionQuery = library->Function<Kvd5830RevisionQueryFn>("kvd5830_revision_query");
    return api->Complete() ? "" : "the driver library lacks a function";
}

LiveStack::LiveStack(const std::vector<std::string>& simArguments) {
    char pattern[] = "/tmp/k5830-stack-XXXXXX";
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
    std::ofstream(table) << "# the simulator as a VXI instrument\n"
                         << sim_->ResourceTableLine(kResource, "intf=2 manf=4095 model=965 slot=3")
                         << "\n";
    setenv("K5830_VISA_RESOURCES", table.c_str(), 1);
    error_ = LoadDriverApi(&library_, &api_);
}

LiveStack::~LiveStack() {
    delete sim_;
    if (!directory_.empty()) {
        std::remove(logPath_.c_str());
        std::remove((directory_ + "/resources.txt").c_str());
        rmdir(directory_.c_str());  // fails harmlessly when a test left files of its own
    }
}

std::vector<std::string> LiveStack::LogLines() const {
    std::ifstream file(logPath_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
    return lines;
}

bool LiveStack::WaitForLogLine(const std::string& line, int timeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        auto lines = LogLines();
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

uint32_t LiveStack::Open(uint16_t reset) {
    uint32_t session = 0;
    if (api_.init(kResource, 0, reset, &session) != 0) return 0;
    return session;
}

bool ClearUntilDone(const std::function<void()>& clear, const std::atomic<bool>& done) {
    for (int tries = 0; tries < 50 && !done; ++tries) {
        clear();
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done;
}

bool WaitForMeasurementEnd(const DriverApi& api, uint32_t session, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int32_t condition = 0;
        if (api.cmdInt32(session, "STAT:OPER:COND?", &condition) < 0) return false;
        if (!(condition & kMeasuringBit)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}
