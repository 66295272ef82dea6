// The states of the reading cycle. ReadingState is the application's
// readingState, which the main window and the main panel change;
// ReaderThreadState is the main panel's readerState, shared with its
// background reader.
#pragma once

#include <cstdint>

enum ReadingState : int32_t {
    kReadingIdle = 0,        // nothing pending
    kReadingSingle = 1,      // a single reading is pending
    kAutoUpdateStart = 2,    // auto update is to start
    kAutoUpdateStop = 3,     // auto update is to stop
    kAutoUpdateRunning = 4,  // auto update is running
};

enum ReaderThreadState : int32_t {
    kReaderNone = 0,      // no reader; the last result has been consumed
    kReaderStarting = 1,  // a reader has been asked to start
    kReaderFailed = 2,    // the reader failed; its status waits in the instrument
    kReaderWaiting = 3,   // the reader is waiting for the measurement to end
    kReaderDone = 4,      // the reader has published ten new values
};

// True while the cycle is on: start requested, stopping or running.
inline bool AutoUpdateActive(int32_t readingState) {
    return readingState >= kAutoUpdateStart && readingState <= kAutoUpdateRunning;
}

// True while the cycle is to run: a pause or a new main panel dialog starts
// it again. A stop still pending goes ahead.
inline bool AutoUpdateRestarts(int32_t readingState) {
    return readingState == kAutoUpdateStart || readingState == kAutoUpdateRunning;
}
