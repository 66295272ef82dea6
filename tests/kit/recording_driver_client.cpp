/*
 * Looks up the recording library's control functions once, at construction, and afterwards reaches
 * them through the stored pointers. A library or function that cannot be found raises an exception
 * there, so a finished object has every pointer set.
 */
#include "recording_driver_client.h"

#include <stdexcept>

namespace {

template <typename Fn>
Fn Need(const SharedLibrary& library, const char* name) {
    Fn fn = library.Function<Fn>(name);
    if (!fn) throw std::runtime_error(std::string("recording library lacks ") + name);
    return fn;
}

}  // namespace

RecordingDriver::RecordingDriver(const char* path) {
    if (!library_.Load(path)) throw std::runtime_error(library_.Error());
    reset_ = Need<RecResetFn>(library_, "rec_reset");
    scriptReply_ = Need<RecScriptReplyFn>(library_, "rec_script_reply");
    callCount_ = Need<RecCallCountFn>(library_, "rec_call_count");
    call_ = Need<RecCallFn>(library_, "rec_call");
    callSession_ = Need<RecCallSessionFn>(library_, "rec_call_session");
    blockNext_ = Need<RecBlockNextFn>(library_, "rec_block_next");
    waitBlocked_ = Need<RecWaitBlockedFn>(library_, "rec_wait_blocked");
    release_ = Need<RecReleaseFn>(library_, "rec_release");
    maxConcurrent_ = Need<RecMaxConcurrentFn>(library_, "rec_max_concurrent");
    setResponder_ = Need<RecSetResponderFn>(library_, "rec_set_responder");
    note_ = Need<RecNoteFn>(library_, "rec_note");
}

// The count is read once, so lines added during the copy are left out. No reset may run meanwhile:
// rec_call would return null, from which no string can be built.
std::vector<std::string> RecordingDriver::Calls() const {
    std::vector<std::string> calls;
    const int32_t n = callCount_();
    for (int32_t i = 0; i < n; ++i) calls.emplace_back(call_(i));
    return calls;
}

// Entries line up with those of Calls() by index, notes included.
std::vector<uint32_t> RecordingDriver::Sessions() const {
    std::vector<uint32_t> sessions;
    const int32_t n = callCount_();
    for (int32_t i = 0; i < n; ++i) sessions.push_back(callSession_(i));
    return sessions;
}
