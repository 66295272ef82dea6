/*
 * Routes cursor moves, clock reads and waits to a replaceable hook kept in a function-local static
 * or, where that hook is empty, to the real desktop.
 */
#include "panels/trigger/selector_hooks.h"

#include <QCursor>

#include <chrono>
#include <thread>
#include <utility>

#include "platform/tick_count.h"

namespace {

CursorMover& Mover() {
    static CursorMover mover;
    return mover;
}

SelectorClock& Clock() {
    static SelectorClock clock;
    return clock;
}

}  // namespace

CursorMover SetCursorMover(CursorMover mover) { return std::exchange(Mover(), std::move(mover)); }

void MoveCursorTo(const QPoint& global) {
    if (Mover())
        Mover()(global);
    else
        QCursor::setPos(global);
}

SelectorClock SetSelectorClock(SelectorClock clock) {
    return std::exchange(Clock(), std::move(clock));
}

uint32_t SelectorNow() { return Clock().now ? Clock().now() : GetTickCount(); }

void SelectorWaitUntil(uint32_t start, uint32_t ms) {
    // The clock is read again after each sleep, so one that ends early just causes another round:
    // start 1000, ms 150 and now 1040 sleep 110. A replaced now must advance for the loop to end.
    for (uint32_t passed = TicksElapsed(start, SelectorNow()); passed < ms;
         passed = TicksElapsed(start, SelectorNow())) {
        const uint32_t rest = ms - passed;
        if (Clock().sleep)
            Clock().sleep(rest);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(rest));
    }
}
