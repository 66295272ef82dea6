/*
 * Numbers sessions by their place in a mutex-guarded vector that only grows, so a handle is never
 * reused.
 */
#include "session_table.h"

SessionTable& SessionTable::Instance() {
    static SessionTable* table = new SessionTable;  // lives until the process ends
    return *table;
}

uint32_t SessionTable::Add(std::unique_ptr<DriverSession> session) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.push_back(std::move(session));
    // Read under the same lock as the push, so two concurrent Adds get different handles.
    return static_cast<uint32_t>(sessions_.size());
}

DriverSession* SessionTable::Find(uint32_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (handle == 0 || handle > sessions_.size()) return nullptr;
    return sessions_[handle - 1].get();
}
