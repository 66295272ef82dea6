/*
 * Turns an instrument status into messages for the operator. ReportInstrStatus runs the stop hook,
 * picks the message by status, and runs the slowdown hook last, even when nothing was shown. For
 * queued errors it drains the instrument's queue through TakeQueuedErrors, which also accepts
 * other handlers. The instrument pointer is atomic and the hooks sit behind a mutex, so one thread
 * can set them while another reports.
 */
#include "instrument/report_instr_status.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "instrument/instr_obj.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace {

constexpr int kTimeoutString = 8;
constexpr int kQueuedErrorString = 9;

std::atomic<CInstrObj*> reportInstrument{nullptr};

struct Hooks {
    std::mutex mutex;
    std::function<void()> stop;
    std::function<void()> slowdown;
};

Hooks& TheHooks() {
    static Hooks hooks;
    return hooks;
}

// Runs the hook picked by member, outside the lock: it may wait for the
// user-interface thread.
void RunHook(std::function<void()> Hooks::*member) {
    // Working on a copy also lets a setter replace the hook while the old one is still running.
    std::function<void()> hook;
    {
        Hooks& hooks = TheHooks();
        std::lock_guard<std::mutex> lock(hooks.mutex);
        hook = hooks.*member;
    }
    if (hook) hook();
}

// Measures first, then formats: "E %s" with "abc" needs 5 characters, so 6 are allocated for the
// terminator and cut back to 5. A null text counts as empty.
std::string Fill(const std::string& format, const char* text) {
    const char* value = text ? text : "";
    const int length = std::snprintf(nullptr, 0, format.c_str(), value);
    if (length <= 0) return std::string();
    std::string filled(static_cast<size_t>(length) + 1, '\0');
    std::snprintf(&filled[0], filled.size(), format.c_str(), value);
    filled.resize(static_cast<size_t>(length));
    return filled;
}

void ReportQueuedErrors(CInstrObj* instrument) {
    if (!instrument) return;
    TakeQueuedErrors(*instrument, [](const std::string& message) {
        Beep();
        ShowMessage(message);
    });
}

}  // namespace

void TakeQueuedErrors(CInstrObj& instrument, const std::function<void(const std::string&)>& take) {
    int32_t code = 0;
    const char* text = instrument.ErrorQuery(code);
    // Code 0 ends the loop, so an empty queue never reaches take.
    while (code != 0) {
        // Copied before it is handed on: the next operation on the
        // instrument overwrites the text.
        take(Fill(LoadString(kQueuedErrorString), text));
        text = instrument.ErrorQuery(code);
    }
}

void ReportInstrStatus(int32_t status) {
    RunHook(&Hooks::stop);
    CInstrObj* instrument = reportInstrument.load();
    if (instrument) instrument->ReservedC();
    switch (status) {
        case kStatusErrorQueue:
            ReportQueuedErrors(instrument);
            break;
        case kStatusReentrant:
            ShowMessage("Reentrant");
            break;
        case kStatusTimeout:
            ShowMessage(LoadString(kTimeoutString));
            break;
        default:
            // The instrument itself words any other status; with no instrument set, or a null
            // text, nothing is shown.
            if (instrument) {
                const char* text = instrument->ErrorMessage(status);
                if (text) ShowMessage(text);
            }
            break;
    }
    RunHook(&Hooks::slowdown);
}

// The instrument is borrowed, not owned, so it must stay alive while a report may be using it;
// null means none.
void SetReportInstrument(CInstrObj* instrument) { reportInstrument.store(instrument); }

void SetTimerSlowdownHook(std::function<void()> hook) {
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    hooks.slowdown = std::move(hook);
}

void SetTimerStopHook(std::function<void()> hook) {
    Hooks& hooks = TheHooks();
    std::lock_guard<std::mutex> lock(hooks.mutex);
    hooks.stop = std::move(hook);
}
