// The control functions of one loaded copy of the recording driver library
// (recording_driver.h), looked up in the copy the instrument object uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared_library.h"
#include "recording_driver.h"

class RecordingDriver {
public:
    // Loads path (raises std::runtime_error when it or a function is missing).
    explicit RecordingDriver(const char* path);

    void Reset() const { reset_(); }
    void Script(const std::string& call, const std::string& reply, int32_t status = 0) const {
        scriptReply_(call.c_str(), reply.c_str(), status);
    }
    std::vector<std::string> Calls() const;
    std::vector<uint32_t> Sessions() const;
    void BlockNext() const { blockNext_(); }
    bool WaitBlocked(int32_t timeoutMs = 5000) const { return waitBlocked_(timeoutMs) != 0; }
    void Release() const { release_(); }
    int32_t MaxConcurrent() const { return maxConcurrent_(); }
    void SetResponder(RecResponder responder, void* context) const {
        setResponder_(responder, context);
    }
    void Note(const std::string& line) const { note_(line.c_str()); }

private:
    SharedLibrary library_;
    RecResetFn reset_ = nullptr;
    RecScriptReplyFn scriptReply_ = nullptr;
    RecCallCountFn callCount_ = nullptr;
    RecCallFn call_ = nullptr;
    RecCallSessionFn callSession_ = nullptr;
    RecBlockNextFn blockNext_ = nullptr;
    RecWaitBlockedFn waitBlocked_ = nullptr;
    RecReleaseFn release_ = nullptr;
    RecMaxConcurrentFn maxConcurrent_ = nullptr;
    RecSetResponderFn setResponder_ = nullptr;
    RecNoteFn note_ = nullptr;
};
