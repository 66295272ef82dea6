// The live stack for a test: a simulator with a message log, a resource
// table naming it as VXI0::24::INSTR (manufacturer 4095, model 965, slot 3),
// our VISA library chosen through the environment and our driver library
// loaded with dlopen.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kvd5830_driver.h"
#include "platform/shared_library.h"
#include "sim_process.h"

struct DriverApi {
    Kvd5830InitFn init = nullptr;
    Kvd5830TimeOutFn timeOut = nullptr;
    Kvd5830ErrorQueryDetectFn errorQueryDetect = nullptr;
    Kvd5830SelfTestFn selfTest = nullptr;
    Kvd5830CmdFn cmd = nullptr;
    Kvd5830CmdStringQFn cmdString = nullptr;
    Kvd5830CmdInt32QFn cmdInt32 = nullptr;
    Kvd5830CmdReal64QFn cmdReal64 = nullptr;
    Kvd5830ReadCvtQFn readCvt = nullptr;
    Kvd5830ReadFifoQFn readFifo = nullptr;
    Kvd5830ErrorMessageFn errorMessage = nullptr;
    Kvd5830ErrorQueryFn errorQuery = nullptr;
    Kvd5830DclFn dcl = nullptr;
    Kvd5830DownloadAlgFn downloadAlg = nullptr;
    Kvd5830AlgArrayFn algArray = nullptr;
    Kvd5830RevisionQueryFn revisionQuery = nullptr;
    bool Complete() const;
};

class LiveStack {
public:
    static constexpr const char* kResource = "VXI0::24::INSTR";

    explicit LiveStack(const std::vector<std::string>& simArguments = {});
    ~LiveStack();

    // Empty when everything started; otherwise what failed.
    const std::string& Error() const { return error_; }
    SimProcess& Sim() { return *sim_; }
    const DriverApi& Api() const { return api_; }
    // Hands the loaded driver library over (e.g. to CDrvInstrObj).
    SharedLibrary TakeLibrary() { return std::move(library_); }
    const std::string& Directory() const { return directory_; }
    // The lines the simulator received so far.
    std::vector<std::string> LogLines() const;
    // Waits until the simulator has received line; false after timeoutMs.
    bool WaitForLogLine(const std::string& line, int timeoutMs) const;
    // Opens kResource with kvd5830_init; 0 when that failed.
    uint32_t Open(uint16_t reset = 0);

    static std::string VisaLibraryPath();
    static std::string DriverLibraryPath();

private:
    std::string directory_;
    std::string logPath_;
    SimProcess* sim_ = nullptr;
    SharedLibrary library_;
    DriverApi api_;
    std::string error_;
};

// Chooses our VISA library through the environment, loads our driver library
// into library and binds api; empty when that worked, else the reason.
std::string LoadDriverApi(SharedLibrary* library, DriverApi* api);

// Gives device clears until a worker waiting in a read has given up (done
// set); false when it did not. The simulator's log shows that a query
// arrived, not that the worker already waits in its read, and a clear that
// comes before that read leaves the read waiting its whole time-out.
bool ClearUntilDone(const std::function<void()>& clear, const std::atomic<bool>& done);

// Waits until the measurement ends (operation condition bit 4 clear).
bool WaitForMeasurementEnd(const DriverApi& api, uint32_t session, int timeoutMs);
