// The driver's exported functions: each runs its call (kvd5830_driver.cpp)
// inside one line of the SCPI trace. With the trace off a call costs one
// test more. No exception leaves the library: each returns a status.
#include <new>

#include "call_trace.h"
#include "kvd5830_driver.h"
#include "untraced_calls.h"
#include "visa_api.h"
#include "visa_binding.h"

// C linkage keeps the names unmangled for lookup by name; default visibility exports them even if
// the library is built with hidden symbols.
#define KVD_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A null pointer is answered here, without quotes, and does not reach AppendQuoted.
std::string Text(const char* text) {
    if (!text) return "(null)";
    std::string quoted;
    call_trace::AppendQuoted(text, false, &quoted);
    return quoted;
}

// The status of call; memory running out is VI_ERROR_ALLOC, anything else
// thrown VI_ERROR_SYSTEM_ERROR.
template <typename Call>
int32_t StatusOf(Call call) noexcept {
    // The handlers are tried in order, so bad_alloc must stand before the catch-all. An exception
    // escaping this noexcept function would end the process.
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return VI_ERROR_ALLOC;
    } catch (...) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

// Runs body (the call, given its trace line) and traces its status. Should
// the trace itself fail, the call's status still stands.
template <typename Body>
int32_t Traced(const char* function, Body body) noexcept {
    // Both live outside the lambda so that they keep their values when the trace throws after the
    // call has run.
    int32_t status = 0;
    bool ran = false;
    // Two layers of StatusOf: the inner one turns an exception from body into a status that Finish
    // can still trace, the outer one catches what TracedCall's constructor or Finish throws.
    const int32_t failure = StatusOf([&] {
        TracedCall call(function);
        status = StatusOf([&] { return body(call); });
        // Must be set before Finish. If the call gave 0 and Finish then runs out of memory,
        // failure holds VI_ERROR_ALLOC, but ran is true and the caller still gets 0.
        ran = true;
        return call.Finish(status);
    });
    // ran is false only if constructing the TracedCall threw. The body did not run then, so
    // failure is the only status there is.
    return ran ? status : failure;
}

}  // namespace

KVD_EXPORT int32_t kvd5830_init(const char* resource, uint16_t idQuery, uint16_t reset,
                                uint32_t* session) {
    // __func__ is taken here, outside the lambda, where it is the exported function's name; inside
    // it would name the lambda's operator().
    return Traced(__func__, [&](TracedCall& call) {
        // The test keeps the string building out of calls that are not traced.
        if (call.Active()) {
            call.Note(Text(resource) + " id query " + std::to_string(idQuery) + " reset " +
                      std::to_string(reset));
        }
        // The untraced:: prefix is essential in every wrapper: without it the name means the
        // exported function itself, which would call itself without end. The status is kept
        // because the notes below can only be made after the call.
        const int32_t status = untraced::kvd5830_init(resource, idQuery, reset, session);
        // Get tries to load the library whenever none is bound yet, so it is asked only for an
        // active trace. Null, as after a failed load, just leaves the note out.
        const VisaBinding* visa = call.Active() ? VisaBinding::Get() : nullptr;
        if (visa) call.Note("over VISA " + visa->file + " (" + visa->origin + ")");
        if (call.Active() && session) call.Note("session " + std::to_string(*session));
        return status;
    });
}

KVD_EXPORT int32_t kvd5830_timeOut(uint32_t session, int32_t milliseconds) {
    return Traced(__func__, [&](TracedCall& call) {
        // Noted before the call, so the requested time is recorded whatever status comes back.
        if (call.Active()) call.Note(std::to_string(milliseconds) + " ms");
        return untraced::kvd5830_timeOut(session, milliseconds);
    });
}

KVD_EXPORT int32_t kvd5830_errorQueryDetect(uint32_t session, uint16_t on) {
    return Traced(__func__, [&](TracedCall& call) {
        // Any nonzero value is noted as on, while the call receives the number unchanged: 2 is
        // noted as on and passed as 2.
        if (call.Active()) call.Note(on ? "on" : "off");
        return untraced::kvd5830_errorQueryDetect(session, on);
    });
}

// The 256 binds nobody: an array parameter is a pointer, so the compiler does not enforce the
// buffer's size. The same holds for the other message and revision buffers.
KVD_EXPORT int32_t kvd5830_self_test(uint32_t session, int16_t* result, char message[256]) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_self_test(session, result, message);
    });
}

KVD_EXPORT int32_t kvd5830_cmd(uint32_t session, const char* command) {
    return Traced(__func__, [&](TracedCall&) { return untraced::kvd5830_cmd(session, command); });
}

KVD_EXPORT int32_t kvd5830_cmdString_Q(uint32_t session, const char* query, int32_t size,
                                       char* reply) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_cmdString_Q(session, query, size, reply);
    });
}

KVD_EXPORT int32_t kvd5830_cmdInt32_Q(uint32_t session, const char* query, int32_t* value) {
    return Traced(__func__,
                  [&](TracedCall&) { return untraced::kvd5830_cmdInt32_Q(session, query, value); });
}

KVD_EXPORT int32_t kvd5830_cmdReal64_Q(uint32_t session, const char* query, double* value) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_cmdReal64_Q(session, query, value);
    });
}

KVD_EXPORT int32_t kvd5830_readCVT_Q(uint32_t session, int32_t first, int32_t count,
                                     double* readings) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_readCVT_Q(session, first, count, readings);
    });
}

KVD_EXPORT int32_t kvd5830_readFifo_Q(uint32_t session, int32_t count, int32_t size,
                                      double* readings, int32_t* read) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_readFifo_Q(session, count, size, readings, read);
    });
}

KVD_EXPORT int32_t kvd5830_error_message(uint32_t session, int32_t status, char message[256]) {
    return Traced(__func__, [&](TracedCall& call) {
        // This is the status to be explained, an argument; the status of this call itself is
        // traced separately by Traced.
        if (call.Active()) call.Note("of " + std::to_string(status));
        return untraced::kvd5830_error_message(session, status, message);
    });
}

KVD_EXPORT int32_t kvd5830_error_query(uint32_t session, int32_t* code, char message[512]) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_error_query(session, code, message);
    });
}

KVD_EXPORT int32_t kvd5830_dcl(uint32_t session) {
    return Traced(__func__, [&](TracedCall&) { return untraced::kvd5830_dcl(session); });
}

KVD_EXPORT int32_t kvd5830_downloadAlg(uint32_t session, const char* name, int32_t swapSize,
                                       const char* source) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_downloadAlg(session, name, swapSize, source);
    });
}

KVD_EXPORT int32_t kvd5830_algArray(uint32_t session, const char* algorithm, const char* array,
                                    const double* values, int32_t count) {
    return Traced(__func__, [&](TracedCall& call) {
        // Called before the untraced call so that the setting is in force while that call runs.
        call.SendsReals();
        return untraced::kvd5830_algArray(session, algorithm, array, values, count);
    });
}

KVD_EXPORT int32_t kvd5830_revision_query(uint32_t session, char driverRevision[256],
                                          char firmwareRevision[256]) {
    return Traced(__func__, [&](TracedCall&) {
        return untraced::kvd5830_revision_query(session, driverRevision, firmwareRevision);
    });
}

// Optional beyond the sixteen: hands every trace line to callback as well
// (null stops it), whether or not K5830_TRACE names a file. Not traced itself.
KVD_EXPORT void kvd5830_setTraceCallback(void (*callback)(const char* line, void* context),
                                         void* context) {
    // StatusOf serves only as a barrier against exceptions here. The function returns void, so the
    // status is dropped and a caller is not told of a failure; the 0 merely gives the lambda the
    // result StatusOf expects.
    StatusOf([&] {
        call_trace::SetLineCallback(callback, context);
        return 0;
    });
}
