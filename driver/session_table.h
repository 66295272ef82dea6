// The driver's open sessions by handle. Sessions stay until the process ends
// (the driver has no close call), so a pointer handed out stays valid.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "driver_session.h"

class SessionTable {
public:
    static SessionTable& Instance();
    uint32_t Add(std::unique_ptr<DriverSession> session);
    DriverSession* Find(uint32_t handle);

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<DriverSession>> sessions_;  // handle = index + 1
};
