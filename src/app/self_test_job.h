// What the self-test worker shares with the user-interface thread. Held by
// shared pointer on both sides, so it stays valid however long the worker
// runs after its wait dialog has gone.
#pragma once

#include <atomic>
#include <memory>

struct SelfTestJob {
    // Set by the worker as its last step.
    std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
};
