/*
 * Keeps signals in an eventfd counter until one read clears them all.
 */
#include "wake_event.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

bool WakeEvent::Open() {
    Close();
    fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd_ >= 0;
}

void WakeEvent::Close() {
    // Only one of several concurrent calls gets the descriptor to close.
    const int fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);
}

void WakeEvent::Signal() {
    const int fd = fd_;
    if (fd < 0) return;
    uint64_t one = 1;
    ssize_t ignored = ::write(fd, &one, sizeof one);
    (void)ignored;
}

void WakeEvent::Reset() {
    const int fd = fd_;
    if (fd < 0) return;
    uint64_t value = 0;
    // With nothing pending this fails at once instead of blocking.
    ssize_t ignored = ::read(fd, &value, sizeof value);
    (void)ignored;
}
