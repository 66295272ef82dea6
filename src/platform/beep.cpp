/*
 * Keeps one process-wide handler; an empty one makes a beep do nothing.
 */
#include "platform/beep.h"

#include <mutex>

namespace {

std::mutex& BeepMutex() {
    static std::mutex m;
    return m;
}

std::function<void()>& BeepFn() {
    static std::function<void()> f;
    return f;
}

}  // namespace

void Beep() {
    // Copied under the lock and called after its release, so a handler may call SetBeepHandler
    // without deadlock.
    std::function<void()> f;
    {
        std::lock_guard<std::mutex> lock(BeepMutex());
        f = BeepFn();
    }
    if (f) f();
}

std::function<void()> SetBeepHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(BeepMutex());
    std::function<void()> previous = std::move(BeepFn());
    BeepFn() = std::move(handler);
    return previous;
}
