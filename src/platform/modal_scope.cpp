/*
 * Counts nested scopes per thread and runs one shared hook when the thread that set it is back at
 * zero.
 */
#include "platform/modal_scope.h"

#include <mutex>
#include <thread>
#include <utility>

namespace {

thread_local int depth = 0;

struct Hook {
    std::mutex lock;
    std::function<void()> run;
    std::thread::id owner;
};

Hook& TheHook() {
    static Hook hook;
    return hook;
}

}  // namespace

CModalScope::CModalScope() { ++depth; }

CModalScope::~CModalScope() {
    // Leaving the inner of two scopes takes depth from 2 to 1 and stops here.
    if (--depth > 0) return;
    // Called after the lock is released, so the hook may call SetOnLastLeft.
    std::function<void()> run;
    {
        Hook& hook = TheHook();
        std::lock_guard<std::mutex> hold(hook.lock);
        if (hook.owner == std::this_thread::get_id()) run = hook.run;
    }
    if (run) run();
}

int CModalScope::Depth() { return depth; }

std::function<void()> CModalScope::SetOnLastLeft(std::function<void()> hook) {
    Hook& h = TheHook();
    std::lock_guard<std::mutex> hold(h.lock);
    h.owner = std::this_thread::get_id();
    return std::exchange(h.run, std::move(hook));
}
