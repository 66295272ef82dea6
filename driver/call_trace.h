// The SCPI trace: when K5830_TRACE names a file, every driver call appends
// one line to it: wall-clock time, the function, each text sent and each
// reply in order (binary blocks summarised by length and first values), the
// status and the time the call took. The trace only watches: what reaches
// the instrument is the same with it on or off, and a call only hands its
// line to the trace's writer thread, never waiting for the disk. Only a
// regular file is taken, opened without waiting; one that cannot be opened,
// is no regular file (a FIFO, a device) or fails a write is named once on
// standard error, and nothing (more) is traced. At exit the writer gets a
// moment to finish, no more.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace call_trace {

// True when the trace file is open (looked at once, on the first call) or a
// line callback is set.
bool On();

// What the calling thread's current call exchanges; nothing when no traced
// call runs in this thread.
void Sent(const std::string& text);
void Replied(const std::string& text);
void RepliedBlock(const std::string& payload);  // a block of big-endian reals
void Cleared();

// A function handed every line as well, without its newline, on the thread
// that made the call (kvd5830_setTraceCallback). Null stops it; once this
// returns, no call of the previous one is running. The callback must not call
// the driver.
using LineCallback = void (*)(const char* line, void* context);
void SetLineCallback(LineCallback callback, void* context);

// Appends text as it stands in a trace line: quoted and escaped, a
// definite-length block cut down to its length and first values (reals when
// realBlocks).
void AppendQuoted(const std::string& text, bool realBlocks, std::string* out);

}  // namespace call_trace

// One driver call in the trace; costs one test when the trace is off.
class TracedCall {
public:
    explicit TracedCall(const char* function);
    ~TracedCall();
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;

    bool Active() const { return active_; }
    // Arguments worth showing, after the function's name.
    void Note(const std::string& detail);
    // The blocks this call sends hold big-endian reals.
    void SendsReals();
    // Writes the line; returns status unchanged.
    int32_t Finish(int32_t status);

private:
    const char* function_;
    bool active_;
    bool finished_ = false;
    std::chrono::system_clock::time_point wallStart_;
    std::chrono::steady_clock::time_point start_;
};
