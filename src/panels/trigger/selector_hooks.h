// What the drawn selectors take from the desktop, behind hooks that tests
// replace: moving the mouse cursor (a drag pulls the cursor onto the tick it
// chose) and the millisecond clock with its sleep (the knob's grab pause,
// the switch's drag start).
#pragma once

#include <QPoint>

#include <cstdint>
#include <functional>

// Puts the mouse cursor at a point in screen coordinates.
using CursorMover = std::function<void(const QPoint& global)>;

// Installs mover and returns the one it replaces; an empty mover restores
// QCursor::setPos.
CursorMover SetCursorMover(CursorMover mover);
void MoveCursorTo(const QPoint& global);

struct SelectorClock {
    std::function<uint32_t()> now;        // milliseconds, as GetTickCount
    std::function<void(uint32_t)> sleep;  // blocks the caller for that long
};

// Installs clock and returns the one it replaces; empty members restore the
// tick count and a real sleep.
SelectorClock SetSelectorClock(SelectorClock clock);
uint32_t SelectorNow();
// Blocks until ms milliseconds of the selector clock have passed since start.
void SelectorWaitUntil(uint32_t start, uint32_t ms);
