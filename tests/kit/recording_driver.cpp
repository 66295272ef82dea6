// The recording driver library (see recording_driver.h). Built twice: whole,
// and with REC_OMIT_REVISION_QUERY, lacking the last function the live
// instrument binds.
#include "recording_driver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "kvd5830_driver.h"

namespace {

// One queued answer. The call that takes it erases it, so a reply wanted twice must be queued
// twice.
struct Script {
    std::string call;
    std::string reply;
    int32_t status;
};

// A journal entry. Notes and kvd5830_init calls carry session 0, the first because they are no
// calls, the second because no session exists yet.
struct Call {
    std::string line;
    uint32_t session;
};

// The state every driver and control function shares, read and written under mutex. Both the test
// waiting for a held call and the held call itself wait on changed, which is why it is signalled
// with notify_all.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Call> calls;  // a deque keeps earlier lines in place
    std::deque<Script> scripts;
    // One-shot: the call that finds blockNext set clears it and sets blocked, which stays set
    // until rec_release or rec_reset.
    bool blockNext = false;
    bool blocked = false;
    RecResponder responder = nullptr;
    void* responderContext = nullptr;
};

// Room for the longest reply a responder writes (every CVT reading as text).
constexpr int32_t kResponderReplySize = 65536;

Recorder& Rec() {
    static Recorder recorder;
    return recorder;
}

// How many calls are inside the library at once, and the most seen.
std::atomic<int32_t> inside{0};
// Kept outside the recorder's mutex, because a call counts as inside even while it waits for that
// mutex.
std::atomic<int32_t> mostInside{0};

struct InsideCount {
    InsideCount() {
        const int32_t now = ++inside;
        int32_t most = mostInside.load();
        // A failed exchange reloads most, so the loop ends once another thread has stored a peak
        // at least as high. With now 3 and most 2, a rival storing 4 makes the exchange fail, most
        // becomes 4 and 3 is dropped.
        while (now > most && !mostInside.compare_exchange_weak(most, now)) {
        }
    }
    ~InsideCount() {
        std::this_thread::yield();  // widen the window an overlap would need
        --inside;
    }
};

// Records the call, takes its scripted reply and, when asked to, waits
// inside the call until the test releases it.
int32_t Record(uint32_t session, const std::string& line, std::string* reply) {
    // Declared before the lock so that a caller queuing for the mutex is already counted, and
    // destroyed after it so that the yield happens with the mutex free.
    InsideCount count;
    Recorder& r = Rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Recorded before the reply is chosen, so the line can already be read while the responder
    // runs or the call is held.
    r.calls.push_back({line, session});
    int32_t status = 0;
    reply->clear();
    bool scripted = false;
    // Position alone decides between exact and empty entries. With an empty entry queued before
    // one for "cmd *RST", the call "cmd *RST" takes the empty one and leaves the other queued.
    for (auto it = r.scripts.begin(); it != r.scripts.end(); ++it) {
        if (it->call.empty() || it->call == line) {
            *reply = it->reply;
            status = it->status;
            r.scripts.erase(it);
            // A flag rather than a test for an empty reply, since a script with an empty reply
            // must also keep the responder out.
            scripted = true;
            break;
        }
    }
    if (!scripted && r.responder) {
        // Unlocked: the responder may wait for the test, and calls from
        // other threads must get through meanwhile.
        const RecResponder responder = r.responder;
        // Both are copied under the lock because they may be replaced while the responder runs.
        // Replacing them does not wait for a running call, so the context must outlive that call.
        void* const context = r.responderContext;
        lock.unlock();
        // Zero-filled, so a responder that writes nothing gives an empty reply.
        std::string answer(static_cast<size_t>(kResponderReplySize), '\0');
        status = responder(context, line.c_str(), answer.data(), kResponderReplySize);
        // Ends the text inside the buffer even when the responder used up every byte.
        answer.back() = '\0';
        reply->assign(answer.c_str());
        lock.lock();
    }
    // The reply is already settled here, so scripts queued while the call is held serve later
    // calls. The wait gives up the mutex, which lets other calls and the control functions go on.
    if (r.blockNext) {
        r.blockNext = false;
        r.blocked = true;
        r.changed.notify_all();
        r.changed.wait(lock, [&] { return !r.blocked; });
    }
    return status;
}

// Writes text into a buffer of size characters, cut and terminated as the
// real driver does; the whole buffer is written so a short one shows up
// under the address sanitizer.
void Fill(char* buffer, int32_t size, const std::string& text) {
    if (!buffer || size <= 0) return;
    std::memset(buffer, '#', static_cast<size_t>(size));
    // One place is kept for the terminator: "12345" into size 4 gives n = 3 and leaves "123".
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Fills count readings from a comma-separated reply; the rest are 0.
void FillReadings(double* readings, int32_t count, const std::string& reply) {
    // With count 3, "1.5,2" gives 1.5, 2 and 0. An empty field reads as 0 and keeps its place, so
    // ",2" starts with 0 and 2.
    const char* p = reply.c_str();
    for (int32_t i = 0; i < count; ++i) {
        double value = 0.0;
        if (*p) {
            char* end = nullptr;
            value = std::strtod(p, &end);
            // Goes on behind the next comma, or to the terminator when there is none, which makes
            // the remaining readings 0.
            p = std::strchr(end, ',') ? std::strchr(end, ',') + 1 : end + std::strlen(end);
        }
        readings[i] = value;
    }
}

std::string Number(long value) { return std::to_string(value); }

}  // namespace

extern "C" {

// ---- Control ---------------------------------------------------------------

void rec_reset(void) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.calls.clear();
    r.scripts.clear();
    r.blockNext = false;
    // Together with the notify below, this lets a call that is still held return. The inside
    // counter is left alone, because such a call takes itself off when it leaves.
    r.blocked = false;
    r.responder = nullptr;
    r.responderContext = nullptr;
    mostInside = 0;
    r.changed.notify_all();
}

int32_t rec_max_concurrent(void) { return mostInside.load(); }

void rec_set_responder(RecResponder responder, void* context) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.responder = responder;
    r.responderContext = context;
}

void rec_note(const char* line) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Bypasses Record, so a note uses up no script, is never held and does not count as a
    // concurrent call.
    r.calls.push_back({line ? line : "", 0});
}

void rec_script_reply(const char* call, const char* reply, int32_t status) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.scripts.push_back({call ? call : "", reply ? reply : "", status});
}

int32_t rec_call_count(void) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int32_t>(r.calls.size());
}

const char* rec_call(int32_t index) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (index < 0 || static_cast<size_t>(index) >= r.calls.size()) return nullptr;
    // The pointer is used after the lock is gone. In a vector, growth would move the strings, and
    // short texts stored inside them would move too.
    return r.calls[static_cast<size_t>(index)].line.c_str();
}

uint32_t rec_call_session(int32_t index) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (index < 0 || static_cast<size_t>(index) >= r.calls.size()) return 0;
    return r.calls[static_cast<size_t>(index)].session;
}

void rec_block_next(void) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Only a flag, so arming it twice before a call arrives still holds one call.
    r.blockNext = true;
}

int32_t rec_wait_blocked(int32_t timeoutMs) {
    Recorder& r = Rec();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Returns at once when a call is already held, so it does not matter whether the call or the
    // wait comes first.
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return r.blocked; })
               ? 1
               : 0;
}

void rec_release(void) {
    Recorder& r = Rec();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Frees a call that is already waiting. A hold that no call has reached yet stays armed.
    r.blocked = false;
    r.changed.notify_all();
}

// ---- The driver functions --------------------------------------------------

int32_t kvd5830_init(const char* resource, uint16_t idQuery, uint16_t reset, uint32_t* session) {
    std::string reply;
    const int32_t status = Record(0,
                                  "init " + std::string(resource ? resource : "") + " " +
                                      Number(idQuery) + " " + Number(reset),
                                  &reply);
    // The reply supplies the session number: "7" opens session 7, and an empty reply gives 0.
    if (session) *session = static_cast<uint32_t>(std::strtoul(reply.c_str(), nullptr, 10));
    return status;
}

int32_t kvd5830_timeOut(uint32_t session, int32_t milliseconds) {
    std::string reply;
    return Record(session, "timeOut " + Number(milliseconds), &reply);
}

int32_t kvd5830_errorQueryDetect(uint32_t session, uint16_t on) {
    std::string reply;
    return Record(session, "errorQueryDetect " + Number(on), &reply);
}

int32_t kvd5830_self_test(uint32_t session, int16_t* result, char message[256]) {
    std::string reply;
    const int32_t status = Record(session, "self_test", &reply);
    // Only a negative status counts as a failed test; zero and positive ones give 0.
    if (result) *result = status < 0 ? -1 : 0;
    Fill(message, 256, reply);
    return status;
}

int32_t kvd5830_cmd(uint32_t session, const char* command) {
    std::string reply;
    return Record(session, "cmd " + std::string(command ? command : "(null)"), &reply);
}

int32_t kvd5830_cmdString_Q(uint32_t session, const char* query, int32_t size, char* reply) {
    std::string text;
    // The caller's buffer size is part of the line, so a script has to name the same size to
    // match.
    const int32_t status = Record(
        session, "str[" + Number(size) + "] " + std::string(query ? query : "(null)"), &text);
    Fill(reply, size, text);
    return status;
}

int32_t kvd5830_cmdInt32_Q(uint32_t session, const char* query, int32_t* value) {
    std::string reply;
    const int32_t status = Record(session, "int " + std::string(query ? query : "(null)"), &reply);
    // Text that is no number reads as 0 without an error, just like an empty reply.
    if (value) *value = static_cast<int32_t>(std::strtol(reply.c_str(), nullptr, 10));
    return status;
}

int32_t kvd5830_cmdReal64_Q(uint32_t session, const char* query, double* value) {
    std::string reply;
    const int32_t status = Record(session, "real " + std::string(query ? query : "(null)"), &reply);
    if (value) *value = std::strtod(reply.c_str(), nullptr);
    return status;
}

int32_t kvd5830_readCVT_Q(uint32_t session, int32_t first, int32_t count, double* readings) {
    std::string reply;
    const int32_t status =
        Record(session, "readCVT " + Number(first) + " " + Number(count), &reply);
    if (readings) FillReadings(readings, count, reply);
    return status;
}

int32_t kvd5830_readFifo_Q(uint32_t session, int32_t count, int32_t size, double* readings,
                           int32_t* read) {
    std::string reply;
    const int32_t status =
        Record(session, "readFifo " + Number(count) + " " + Number(size), &reply);
    // Goes by size, not count, so the whole of the caller's buffer is written.
    if (readings) FillReadings(readings, size, reply);
    // As many came as the reply holds, up to the room there is.
    const int32_t values =
        reply.empty() ? 0 : static_cast<int32_t>(std::count(reply.begin(), reply.end(), ',')) + 1;
    // "1,2,3" holds two commas and so three values; with size 2 the caller is told 2.
    if (read) *read = std::min(values, size);
    return status;
}

int32_t kvd5830_error_message(uint32_t session, int32_t status, char message[256]) {
    std::string reply;
    const int32_t result = Record(session, "error_message " + Number(status), &reply);
    Fill(message, 256, reply);
    return result;
}

int32_t kvd5830_error_query(uint32_t session, int32_t* code, char message[512]) {
    std::string reply;
    const int32_t status = Record(session, "error_query", &reply);
    // The code and text are written even for a failing status, so a caller
    // that trusts them after a failure is caught.
    const size_t comma = reply.find(',');
    // Parsing stops at the comma, so "-5,a,b" gives code -5 and, split at the first comma only,
    // the text "a,b".
    if (code) *code = static_cast<int32_t>(std::strtol(reply.c_str(), nullptr, 10));
    Fill(message, 512, comma == std::string::npos ? std::string() : reply.substr(comma + 1));
    return status;
}

int32_t kvd5830_dcl(uint32_t session) {
    std::string reply;
    return Record(session, "dcl", &reply);
}

int32_t kvd5830_downloadAlg(uint32_t session, const char* name, int32_t swapSize,
                            const char* source) {
    std::string reply;
    return Record(session,
                  "downloadAlg " + std::string(name ? name : "(null)") + " " + Number(swapSize) +
                      " " + std::string(source ? source : "(null)"),
                  &reply);
}

int32_t kvd5830_algArray(uint32_t session, const char* algorithm, const char* array,
                         const double* values, int32_t count) {
    std::string line = "algArray " + std::string(algorithm ? algorithm : "(null)") + " " +
                       std::string(array ? array : "(null)") + " " + Number(count) + " ";
    // Null values leave the line ending after the count. The %g form keeps six significant digits,
    // so 1.0 is recorded as "1" and 0.1234567 as "0.123457".
    for (int32_t i = 0; values && i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", i ? "," : "", values[i]);
        line += number;
    }
    std::string reply;
    return Record(session, line, &reply);
}

#ifndef REC_OMIT_REVISION_QUERY
int32_t kvd5830_revision_query(uint32_t session, char driverRevision[256],
                               char firmwareRevision[256]) {
    std::string reply;
    const int32_t status = Record(session, "revision_query", &reply);
    const size_t bar = reply.find('|');
    // Without a bar the whole reply becomes the driver revision and the firmware revision is
    // empty.
    Fill(driverRevision, 256, reply.substr(0, bar));
    Fill(firmwareRevision, 256, bar == std::string::npos ? std::string() : reply.substr(bar + 1));
    return status;
}
#endif

}  // extern "C"
