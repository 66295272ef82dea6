// Turns the status of a failed instrument operation into messages for the
// operator. Called on the user-interface thread and on worker threads; its
// message boxes go through ShowMessage, which works from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "instrument/instr_codes.h"

class CInstrObj;

// Shows what status means: each queued error after a beep (error queue),
// "Reentrant", "Time Out !", or the driver's text for any other status.
// Then asks the main window to poll more slowly (the slowdown hook).
void ReportInstrStatus(int32_t status);

// Reads the instrument's error queue to its end, handing each error to take
// as the report words it ("Instrument reports error: ..."), before the next
// is read. A query that fails reads as no error and ends the loop.
void TakeQueuedErrors(CInstrObj& instrument, const std::function<void(const std::string&)>& take);

// The instrument whose error queue and status texts are read; none: only
// the fixed messages are shown.
void SetReportInstrument(CInstrObj* instrument);

// Set by the application shell: stops the main window's timer 1 and starts it
// again with 300 ms. Called at the end of every report, from the reporting
// thread. Until it is set, nothing happens.
void SetTimerSlowdownHook(std::function<void()> hook);

// Optional, set by the application shell: stops timer 1 while the report's
// message boxes are open. Called at the start of every report.
void SetTimerStopHook(std::function<void()> hook);
