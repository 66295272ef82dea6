// The sixteen exported driver functions: argument checks, the SCPI each one
// uses, and the conversion of replies into results.
#include "kvd5830_driver.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver_session.h"
#include "driver_status.h"
#include "ieee_block.h"
#include "reply_parsing.h"
#include "session_table.h"
#include "untraced_calls.h"

// KVD_EXPORT marks the sixteen calls; traced_calls.cpp exports each under its
// own name and writes the trace around it.
#define KVD_EXPORT
namespace untraced {

namespace {

constexpr const char* kDriverRevision = "kvd5830 driver 1.0 (Linux, VISA over dlopen)";
// Compared with the start of the *IDN? reply only, so whatever follows, such as serial number and
// firmware, may differ. Case and spacing must match exactly.
constexpr const char* kIdentityPrefix = "MARROWAY-KELTIC,K5830";
// Elements are numbered 0 to 511.
constexpr int32_t kCvtSize = 512;
// The marker only selects how source is read; it is not stripped, so it goes to the instrument
// with the text.
constexpr const char* kSourceMarker = "/**/";
// The instrument's algorithm memory: a longer source is refused unsent.
constexpr size_t kAlgorithmMemory = 16u << 20;
// A file's breaks made LF shrink it to a third at the most (CR CR LF).
constexpr uintmax_t kLongestAlgorithmFile = 3 * uintmax_t{kAlgorithmMemory};

// Cuts text that is too long without reporting it and still ends it with a null: a size of 256
// takes at most 255 bytes.
void CopyText(const std::string& text, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

bool EndsWithNoCase(const char* text, const char* suffix) {
    size_t a = std::strlen(text), b = std::strlen(suffix);
    // The length test comes first, because a text shorter than the suffix would make the pointer
    // start before the text.
    return a >= b && strcasecmp(text + a - b, suffix) == 0;
}

// A name that can stand between single quotes in a command.
bool IsPlainName(const char* name) {
    // A quote inside the name would end it early in the command, and a newline could end the
    // command itself.
    if (!name || !*name || std::strlen(name) > 64) return false;
    for (const char* p = name; *p; ++p)
        if (*p == '\'' || *p == '"' || static_cast<unsigned char>(*p) < 0x20 ||
            static_cast<unsigned char>(*p) > 0x7E)
            return false;
    return true;
}

// An algorithm file's text with every CR CR LF and CR LF break made one LF,
// as the program's own download sends lines: the three kinds of file give the
// same algorithm.
std::string WithLfBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // CR CR LF needs its own test: with the CR LF test alone, its first CR would be copied and
        // CR LF would remain. A CR with no LF after it is kept. Near the end compare looks only at
        // the characters left, so it does not run past the text.
        if (text.compare(i, 3, "\r\r\n") == 0)
            i += 2;  // to the LF
        else if (text.compare(i, 2, "\r\n") == 0)
            i += 1;
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace

// Gives out a session number only after every requested step has succeeded. The identity is
// checked before the reset, so an instrument of another kind is not reset. After a failure the
// VISA handles opened here are closed again.
KVD_EXPORT int32_t kvd5830_init(const char* resource, uint16_t idQuery, uint16_t reset,
                                uint32_t* session) {
    if (session) *session = 0;
    if (!resource || !session) return driver_status::kBadParameter;
    const VisaBinding* visa = VisaBinding::Get();
    if (!visa) return driver_status::kNoVisaLibrary;
    ViSession manager = 0, vi = 0;
    ViStatus status = visa->openDefaultRM(&manager);
    if (status < 0) return status;
    status = visa->open(manager, resource, 0, 0, &vi);
    // Only negative values are failures. VI_SUCCESS_DEV_NPRESENT, for one, comes with an open
    // session, and the work goes on.
    if (status < 0) {
        visa->close(manager);
        return status;
    }
    auto opened =
        std::make_unique<DriverSession>(visa, manager, vi, EndsWithNoCase(resource, "::SOCKET"));
    std::string identity;
    if (idQuery) {
        status = opened->Query("*IDN?", &identity);
        if (status >= 0 && identity.compare(0, std::strlen(kIdentityPrefix), kIdentityPrefix) != 0)
            status = driver_status::kNotThisInstrument;
    }
    // Error detection starts switched off in a new session, so this reset is not followed by a
    // look at the error queue.
    if (status >= 0 && reset) status = opened->Command("*RST");
    // DriverSession declares no destructor that would close its handles, so dropping the object is
    // not enough.
    if (status < 0) {
        visa->close(manager);  // closes the instrument session too
        return status;
    }
    *session = SessionTable::Instance().Add(std::move(opened));
    return VI_SUCCESS;
}

// A macro, because it declares s in the calling function and returns from that function when the
// number is unknown. Use it once per scope, as a statement of its own; the caller's semicolon ends
// the return.
#define SESSION_OR_FAIL(handle)                               \
    DriverSession* s = SessionTable::Instance().Find(handle); \
    if (!s) return driver_status::kInvalidSession

KVD_EXPORT int32_t kvd5830_timeOut(uint32_t session, int32_t milliseconds) {
    SESSION_OR_FAIL(session);
    return s->SetTimeout(milliseconds);
}

KVD_EXPORT int32_t kvd5830_errorQueryDetect(uint32_t session, uint16_t on) {
    SESSION_OR_FAIL(session);
    s->SetErrorDetection(on != 0);
    return VI_SUCCESS;
}

// A failed test is still a successful call: the reply "3" sets *result to 3, fills in the message
// and returns VI_SUCCESS. Callers must look at *result.
KVD_EXPORT int32_t kvd5830_self_test(uint32_t session, int16_t* result, char message[256]) {
    SESSION_OR_FAIL(session);
    if (!result || !message) return driver_status::kBadParameter;
    message[0] = '\0';
    std::string reply;
    // The instrument answers when the test has ended, so the session's time-out must be long
    // enough for the whole test.
    int32_t status = s->Query("*TST?", &reply);
    if (status < 0) return status;
    int32_t code = 0;
    // The range is checked before the narrowing cast, which would turn 70000 into 4464.
    if (!reply_parsing::ToInt32(reply, &code) || code < INT16_MIN || code > INT16_MAX)
        return driver_status::kBadReply;
    *result = static_cast<int16_t>(code);
    CopyText(code == 0 ? std::string("Self test passed.")
                       : "Self test failed with code " + std::to_string(code) + ".",
             message, 256);
    return VI_SUCCESS;
}

KVD_EXPORT int32_t kvd5830_cmd(uint32_t session, const char* command) {
    SESSION_OR_FAIL(session);
    if (!command) return driver_status::kBadParameter;
    return s->Command(command);
}

KVD_EXPORT int32_t kvd5830_cmdString_Q(uint32_t session, const char* query, int32_t size,
                                       char* reply) {
    SESSION_OR_FAIL(session);
    if (!query || !reply || size <= 0) return driver_status::kBadParameter;
    reply[0] = '\0';
    std::string text;
    int32_t status = s->Query(query, &text);
    // With kInstrumentError the reply may have arrived before the error queue was found to hold
    // errors, so it is handed over along with the failure. A reply longer than size - 1 is cut
    // with no change of status.
    if (status >= 0 || status == driver_status::kInstrumentError)
        CopyText(text, reply, static_cast<size_t>(size));
    return status;
}

namespace {

// A query whose reply must be a number of type T; any other reply is a bad
// reply, and *value keeps what it held.
template <typename T>
int32_t NumberQuery(uint32_t session, const char* query, T* value,
                    bool (*parse)(const std::string&, T*)) {
    SESSION_OR_FAIL(session);
    if (!query || !value) return driver_status::kBadParameter;
    std::string text;
    int32_t status = s->Query(query, &text);
    // Unlike kvd5830_cmdString_Q, this gives no value on kInstrumentError.
    if (status < 0) return status;
    T parsed{};
    if (!parse(text, &parsed)) return driver_status::kBadReply;
    *value = parsed;
    return status;
}

}  // namespace

KVD_EXPORT int32_t kvd5830_cmdInt32_Q(uint32_t session, const char* query, int32_t* value) {
    return NumberQuery(session, query, value, reply_parsing::ToInt32);
}

KVD_EXPORT int32_t kvd5830_cmdReal64_Q(uint32_t session, const char* query, double* value) {
    return NumberQuery(session, query, value, reply_parsing::ToReal64);
}

// Elements first .. first + count - 1 of the current value table.
KVD_EXPORT int32_t kvd5830_readCVT_Q(uint32_t session, int32_t first, int32_t count,
                                     double* readings) {
    SESSION_OR_FAIL(session);
    // Comparing count with kCvtSize - first avoids first + count, which could overflow. By then
    // first is 0 to 511, so the difference is at least 1: first 500 allows a count of at most 12,
    // giving "(@500:511)".
    if (!readings || first < 0 || count < 1 || first >= kCvtSize || count > kCvtSize - first)
        return driver_status::kBadParameter;
    // Each thread has its own string, and assign replaces the text while keeping the buffer.
    thread_local std::string query;
    query.assign("SENS:DATA:CVT? (@");
    query.append(std::to_string(first)).append(":").append(std::to_string(first + count - 1));
    query.push_back(')');
    thread_local std::string payload;  // kept: no new buffer for every read
    int32_t status = s->QueryBlock(query, static_cast<size_t>(count) * 8, &payload);
    if (status < 0) return status;
    // QueryBlock limits the length only from above. A shorter block must be refused here, since
    // DecodeReals reads count * 8 bytes without checking.
    if (payload.size() != static_cast<size_t>(count) * 8) return driver_status::kBadBlock;
    ieee_block::DecodeReals(payload.data(), static_cast<size_t>(count), readings);
    return status;
}

// Up to count readings, oldest first; read receives how many came.
KVD_EXPORT int32_t kvd5830_readFifo_Q(uint32_t session, int32_t count, int32_t size,
                                      double* readings, int32_t* read) {
    SESSION_OR_FAIL(session);
    if (read) *read = 0;
    if (!readings || count < 1 || size < 1) return driver_status::kBadParameter;
    // The request never exceeds the caller's array: count 1000 with size 256 asks for 256.
    int32_t wanted = std::min(count, size);
    thread_local std::string payload;
    int32_t status = s->QueryBlock("SENS:DATA:FIFO:PART? " + std::to_string(wanted),
                                   static_cast<size_t>(wanted) * 8, &payload);
    if (status < 0) return status;
    // Fewer readings than asked for are normal here, and an empty block succeeds with *read at 0.
    // Only a length that splits a reading is refused.
    if (payload.size() % 8 != 0) return driver_status::kBadBlock;
    ieee_block::DecodeReals(payload.data(), payload.size() / 8, readings);
    if (read) *read = static_cast<int32_t>(payload.size() / 8);
    return status;
}

// The session number is ignored, so a status from a failed kvd5830_init, which leaves no session,
// can be explained too.
KVD_EXPORT int32_t kvd5830_error_message(uint32_t, int32_t status, char message[256]) {
    if (!message) return driver_status::kBadParameter;
    const char* text = DriverStatusText(status);
    if (!text) {
        message[0] = '\0';
        return driver_status::kNoText;
    }
    CopyText(text, message, 256);
    return VI_SUCCESS;
}

KVD_EXPORT int32_t kvd5830_error_query(uint32_t session, int32_t* code, char message[512]) {
    // Cleared before the session check, so a wrong session number also leaves 0 and an empty
    // message.
    if (code) *code = 0;
    if (message) message[0] = '\0';
    SESSION_OR_FAIL(session);
    if (!code || !message) return driver_status::kBadParameter;
    std::string reply, text;
    // The unchecked query is needed because a checked one could read the queue itself and take
    // entries away. Each SYST:ERR? removes the oldest entry, so a caller empties the queue by
    // calling until the code is 0.
    int32_t status = s->QueryUnchecked("SYST:ERR?", &reply);
    if (status < 0) return status;
    int32_t number = 0;
    if (!reply_parsing::ToErrorEntry(reply, &number, &text)) return driver_status::kBadReply;
    *code = number;
    CopyText(text, message, 512);
    return status;
}

// May be called while another thread waits in a read on the same session.
KVD_EXPORT int32_t kvd5830_dcl(uint32_t session) {
    SESSION_OR_FAIL(session);
    return s->Clear();
}

// source is the algorithm text when it begins with "/**/", else a file to read.
KVD_EXPORT int32_t kvd5830_downloadAlg(uint32_t session, const char* name, int32_t swapSize,
                                       const char* source) {
    SESSION_OR_FAIL(session);
    if (!IsPlainName(name) || !source || swapSize < 0) return driver_status::kBadParameter;
    std::string text;
    if (std::strncmp(source, kSourceMarker, std::strlen(kSourceMarker)) == 0) {
        text = source;
    } else {
        std::error_code error;  // a directory opens, but reads as nothing
        // The overloads with an error code return failures instead of throwing them at a C caller.
        // A missing file ends here too.
        if (!std::filesystem::is_regular_file(source, error)) return driver_status::kUnreadableFile;
        // The size first: a huge file is refused before anything is read.
        const uintmax_t size = std::filesystem::file_size(source, error);
        if (error) return driver_status::kUnreadableFile;
        if (size > kLongestAlgorithmFile) return driver_status::kAlgorithmTooLarge;
        std::ifstream file(source, std::ios::binary);
        if (!file) return driver_status::kUnreadableFile;
        // No more than the longest file that can fit, should it grow meanwhile.
        std::string content;
        content.reserve(static_cast<size_t>(size));
        char chunk[65536];
        // The last read usually falls short and fails, yet gcount still tells what it brought. A
        // file of 100000 bytes gives 65536, then 34464 from a failed read, then nothing, which
        // ends the loop.
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            content.append(chunk, static_cast<size_t>(file.gcount()));
            if (content.size() > kLongestAlgorithmFile) return driver_status::kAlgorithmTooLarge;
        }
        // End of file and a read error both end the loop; bad tells them apart, so a partly read
        // file is not sent.
        if (file.bad()) return driver_status::kUnreadableFile;
        text = WithLfBreaks(content);
    }
    // Tested after the breaks are converted, because a file above the limit may fit once they
    // shrink. Text passed directly is tested here as well; exactly 16777216 bytes still pass.
    if (text.size() > kAlgorithmMemory) return driver_status::kAlgorithmTooLarge;
    // Name alg1, swap size 100 and a text of 12 bytes give "ALG:DEF 'alg1',100,#212" and then the
    // text. A swap size of 0 leaves its field out.
    std::string command = "ALG:DEF '" + std::string(name) + "',";
    if (swapSize > 0) command += std::to_string(swapSize) + ",";
    // The block states its length, so line breaks inside the text count as data.
    ieee_block::AppendBytes(text, &command);
    return s->Command(command);
}

KVD_EXPORT int32_t kvd5830_algArray(uint32_t session, const char* algorithm, const char* array,
                                    const double* values, int32_t count) {
    SESSION_OR_FAIL(session);
    if (!IsPlainName(algorithm) || !IsPlainName(array) || !values || count < 1)
        return driver_status::kBadParameter;
    // Names alg1 and coef with two values give "ALG:ARR 'alg1','coef',#216" and then 16 bytes.
    std::string command = "ALG:ARR '" + std::string(algorithm) + "','" + array + "',";
    ieee_block::AppendReals(values, static_cast<size_t>(count), &command);
    return s->Command(command);
}

KVD_EXPORT int32_t kvd5830_revision_query(uint32_t session, char driverRevision[256],
                                          char firmwareRevision[256]) {
    SESSION_OR_FAIL(session);
    if (!driverRevision || !firmwareRevision) return driver_status::kBadParameter;
    driverRevision[0] = firmwareRevision[0] = '\0';
    std::string identity, firmware;
    int32_t status = s->Query("*IDN?", &identity);
    if (status < 0) return status;
    // An *IDN? reply has four fields: maker, model, serial number and firmware. Index 3, counted
    // from 0, is the firmware.
    if (!reply_parsing::Field(identity, 3, &firmware)) return driver_status::kBadReply;
    // Both texts are filled only now, so a failed query or a bad reply leaves both empty, although
    // the driver's own revision needs no instrument.
    CopyText(kDriverRevision, driverRevision, 256);
    CopyText(firmware, firmwareRevision, 256);
    return status;
}

}  // namespace untraced
