// Marks the time a thread spends in a modal loop of the program: a message
// box, or a modal dialog run from a handler. The handler that opened the
// loop still uses its dialog once the loop ends, so whatever would destroy
// that dialog meanwhile (a panel change, Close) is held back until the
// thread has left its last scope.
#pragma once

#include <functional>

class CModalScope {
public:
    CModalScope();
    ~CModalScope();
    CModalScope(const CModalScope&) = delete;
    CModalScope& operator=(const CModalScope&) = delete;

    // How many scopes the calling thread is in.
    static int Depth();
    // hook runs when the thread that set it leaves its last scope (never on
    // another thread); returns the previous hook.
    static std::function<void()> SetOnLastLeft(std::function<void()> hook);
};
