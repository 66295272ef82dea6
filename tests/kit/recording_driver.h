// Control interface of the recording driver library, a test fixture that
// exports the driver functions, records every call and plays scripted
// replies. Tests look these functions up with dlsym in the same loaded copy
// the instrument object uses.
//
// Each recorded call is one line: the function's short name and its
// arguments, texts as sent, for example
//   cmd TRIG:SOUR BUS        str[256] TRIG:SOUR?     int *OPC?
//   real TRIG:TIMER?         readCVT 0 10            readFifo 5 5
//   self_test  timeOut 500  error_query  error_message -1  dcl  revision_query
//   downloadAlg ALG1 1024 <source>                   algArray ALG1 arr 3 1,2,3
#pragma once

#include <cstdint>

extern "C" {
// Forgets every call, script, block and the responder.
void rec_reset(void);
// Queues a reply and status for the next call whose line equals call; an
// empty call matches any call, so replies can also be played in order.
// Entries are taken first come, first served. The reply is read by the
// function that takes it: text as is; a number for int and real; readings
// separated by commas for readCVT and readFifo (readFifo reports as many
// read as the reply holds, up to its size); "code,message" for
// error_query; "driver|firmware" for revision_query. Unscripted calls
// succeed with an empty reply.
void rec_script_reply(const char* call, const char* reply, int32_t status);
int32_t rec_call_count(void);
// Line of call index (valid until rec_reset); null when out of range.
const char* rec_call(int32_t index);
uint32_t rec_call_session(int32_t index);
// The next call, once recorded, waits inside the driver until rec_release.
void rec_block_next(void);
// Waits up to timeoutMs for a call to be waiting; 1 when one is.
int32_t rec_wait_blocked(int32_t timeoutMs);
void rec_release(void);
// The most calls that were inside the library at the same time.
int32_t rec_max_concurrent(void);
// Answers a call that no script matched: writes its reply (terminated) into
// reply, which holds size characters, and returns its status. It runs
// outside the library's lock, on the caller's thread, and may wait.
typedef int32_t (*RecResponder)(void* context, const char* call, char* reply, int32_t size);
// Installs responder (null: none) for the calls to come.
void rec_set_responder(RecResponder responder, void* context);
// Adds a line that is no call (a test's note, "# ..." by convention) to the
// calls, in order with them.
void rec_note(const char* line);
}

using RecResetFn = decltype(&rec_reset);
using RecScriptReplyFn = decltype(&rec_script_reply);
using RecCallCountFn = decltype(&rec_call_count);
using RecCallFn = decltype(&rec_call);
using RecCallSessionFn = decltype(&rec_call_session);
using RecBlockNextFn = decltype(&rec_block_next);
using RecWaitBlockedFn = decltype(&rec_wait_blocked);
using RecReleaseFn = decltype(&rec_release);
using RecMaxConcurrentFn = decltype(&rec_max_concurrent);
using RecSetResponderFn = decltype(&rec_set_responder);
using RecNoteFn = decltype(&rec_note);
