#include "instrument/drv_instr_obj.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "common/numeric_locale.h"
#include "common/text_utils.h"
#include "instrument/library_choice.h"
#include "instrument/text_results.h"

namespace {

// Size of the message buffers of the error query and the error message.
constexpr int kErrorQuerySize = 512;
constexpr int kMessageSize = 256;

// A missing function is named on standard error and ends construction.
template <typename Fn>
Fn Bind(const SharedLibrary& library, const char* name) {
    Fn fn = reinterpret_cast<Fn>(RequiredFunction(library, "driver", name));
    if (!fn) throw InstrFailure{};
    return fn;
}

// Copies a reply into a caller buffer of CInstrObj::kReplyBufferSize.
void CopyToCaller(char* buf, const std::string& text) {
    if (!buf) return;
    const size_t n = std::min(text.size(), size_t{CInstrObj::kReplyBufferSize - 1});
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
}

}  // namespace

CDrvInstrObj::CDrvInstrObj(uint32_t sessionHandle, SharedLibrary lib) : library_(std::move(lib)) {
    session = sessionHandle;
    isLive = 1;
    // The order is the one the connection step documents; the first missing
    // function ends construction and the member destructor unloads the library.
    driver_.selfTest = Bind<Kvd5830SelfTestFn>(library_, "kvd5830_self_test");
    driver_.cmd = Bind<Kvd5830CmdFn>(library_, "kvd5830_cmd");
    driver_.cmdString = Bind<Kvd5830CmdStringQFn>(library_, "kvd5830_cmdString_Q");
    driver_.cmdInt32 = Bind<Kvd5830CmdInt32QFn>(library_, "kvd5830_cmdInt32_Q");
    driver_.readCvt = Bind<Kvd5830ReadCvtQFn>(library_, "kvd5830_readCVT_Q");
    driver_.readFifo = Bind<Kvd5830ReadFifoQFn>(library_, "kvd5830_readFifo_Q");
    driver_.cmdReal64 = Bind<Kvd5830CmdReal64QFn>(library_, "kvd5830_cmdReal64_Q");
    driver_.errorMessage = Bind<Kvd5830ErrorMessageFn>(library_, "kvd5830_error_message");
    driver_.errorQuery = Bind<Kvd5830ErrorQueryFn>(library_, "kvd5830_error_query");
    driver_.timeOut = Bind<Kvd5830TimeOutFn>(library_, "kvd5830_timeOut");
    driver_.dcl = Bind<Kvd5830DclFn>(library_, "kvd5830_dcl");
    driver_.downloadAlg = Bind<Kvd5830DownloadAlgFn>(library_, "kvd5830_downloadAlg");
    driver_.algArray = Bind<Kvd5830AlgArrayFn>(library_, "kvd5830_algArray");
    driver_.revisionQuery = Bind<Kvd5830RevisionQueryFn>(library_, "kvd5830_revision_query");
}

// The library member unloads the driver_.
CDrvInstrObj::~CDrvInstrObj() {
    // No line may reach a callback after its owner has gone.
    if (traceCallbackSet_) SetTraceCallback(nullptr, nullptr);
}

bool CDrvInstrObj::SetTraceCallback(TraceLineCallback callback, void* context) {
    // Looked up when asked: a vendor's driver lacks it and needs nothing else.
    auto set = library_.Function<Kvd5830SetTraceCallbackFn>("kvd5830_setTraceCallback");
    if (!set) return false;
    set(callback, context);
    traceCallbackSet_ = callback != nullptr;
    return true;
}

void CDrvInstrObj::Command(const std::string& text) {
    Guarded([&] { return driver_.cmd(session, text.c_str()); });
}

void CDrvInstrObj::Refuse() {
    lastStatus_.store(kStatusReentrant);
    throw InstrFailure{};
}

void CDrvInstrObj::Fail(int32_t status) {
    lastStatus_.store(status);
    throw InstrFailure{};
}

void CDrvInstrObj::Succeed(int32_t status) {
    // A call refused while this one ran has left its status for its own
    // caller to take; a success must not wipe it out.
    int32_t expected = 0;
    lastStatus_.compare_exchange_strong(expected, status);
}

std::string CDrvInstrObj::QueryReply(const std::string& text, int32_t size) {
    // One spare character so the reply is terminated whatever the driver writes.
    std::vector<char> reply(static_cast<size_t>(size) + 1, '\0');
    Guarded([&] { return driver_.cmdString(session, text.c_str(), size, reply.data()); });
    return std::string(reply.data(), strnlen(reply.data(), static_cast<size_t>(size)));
}

const char* CDrvInstrObj::QueryText(const char* operation, const std::string& text, int32_t size) {
    return KeepTextResult(operation, QueryReply(text, size));
}

void CDrvInstrObj::QueryIntoBuffer(const std::string& text, char* buf) {
    CopyToCaller(buf, QueryReply(text, kReplyBufferSize));
}

int32_t CDrvInstrObj::QueryInt(const std::string& text) {
    int32_t value = 0;
    Guarded([&] { return driver_.cmdInt32(session, text.c_str(), &value); });
    return value;
}

double CDrvInstrObj::QueryReal(const std::string& text) {
    double value = 0.0;
    Guarded([&] { return driver_.cmdReal64(session, text.c_str(), &value); });
    return value;
}

std::string CDrvInstrObj::Format(const char* format, ...) {
    CNumericLocale numeric;  // "%g" writes a decimal point, never a comma
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

std::string CDrvInstrObj::UpperTrimmed(const char* value) {
    std::string text = OrEmpty(value);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    TrimBlanks(text);
    return text;
}

namespace {

// Start of the number in text: after leading blanks, at a sign or a digit
// (a sign only when a digit follows); null when no number starts there.
const char* NumberStart(const char* text, bool allowPoint) {
    const char* p = text;
    while (*p == ' ') ++p;
    const char* q = (*p == '+' || *p == '-') ? p + 1 : p;
    const bool digit = std::isdigit(static_cast<unsigned char>(*q)) != 0;
    const bool point =
        allowPoint && *q == '.' && std::isdigit(static_cast<unsigned char>(q[1])) != 0;
    return (digit || point) ? p : nullptr;
}

}  // namespace

long CDrvInstrObj::LeadingInteger(const char* text) {
    const char* p = NumberStart(OrEmpty(text), false);
    if (!p) return 0;
    return std::strtol(p, nullptr, 10);  // saturates on overflow
}

double CDrvInstrObj::LeadingReal(const char* text) {
    const char* p = NumberStart(OrEmpty(text), true);
    if (!p) return 0.0;
    // Only the plain decimal form counts: copy sign, digits, point and an
    // exponent, so that texts such as 0x55 read as 0.
    const char* q = p;
    std::string number;
    if (*q == '+' || *q == '-') number += *q++;
    while (std::isdigit(static_cast<unsigned char>(*q)) || *q == '.') number += *q++;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        std::string exponent(1, *q);
        if (*e == '+' || *e == '-') exponent += *e++;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e))) exponent += *e++;
            number += exponent;
        }
    }
    CNumericLocale numeric;  // "3.9" reads as 3.9 whatever the desktop's locale
    return std::strtod(number.c_str(), nullptr);
}

long CDrvInstrObj::NormalisedChannel(const char* chan) {
    const long n = LeadingInteger(chan);
    if (n >= 0 && n <= 63) return n + 100;
    if (n >= 100 && n <= 163) return n;
    return 100;
}

// ---- Session-level operations -------------------------------------------

const char* CDrvInstrObj::SelfTest() {
    char message[kMessageSize] = {};
    int16_t result = 0;  // the message says it all
    Guarded([&] { return driver_.selfTest(session, &result, message); });
    return KeepTextResult(__func__, std::string(message, strnlen(message, sizeof message)));
}

void CDrvInstrObj::SetTimeout(int32_t milliseconds) {
    Guarded([&] { return driver_.timeOut(session, milliseconds); });
}

const char* CDrvInstrObj::ErrorQuery(int32_t& code) {
    char message[kErrorQuerySize] = {};
    int32_t number = 0;
    const int32_t status = driver_.errorQuery(session, &number, message);
    lastStatus_.store(status);
    if (status < 0) {
        // Code 0 ends the caller's read-until-empty loop.
        code = 0;
        return KeepTextResult(__func__, std::string());
    }
    code = number;
    return KeepTextResult(__func__, std::string(message, strnlen(message, sizeof message)));
}

const char* CDrvInstrObj::ErrorMessage(int32_t status) {
    char message[kMessageSize] = {};
    if (driver_.errorMessage(session, status, message) < 0) return nullptr;
    return KeepTextResult(__func__, std::string(message, strnlen(message, sizeof message)));
}

int32_t CDrvInstrObj::TakeLastStatus() { return lastStatus_.exchange(0); }

void CDrvInstrObj::DeviceClear() {
    Guarded([&] { return driver_.dcl(session); });
}

void CDrvInstrObj::DownloadAlgorithm(const char* name, const char* swapSize, const char* source) {
    const long swap = LeadingInteger(swapSize);
    const int32_t size = static_cast<int32_t>(std::clamp<long>(
        swap, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    Guarded([&] { return driver_.downloadAlg(session, OrEmpty(name), size, OrEmpty(source)); });
}

void CDrvInstrObj::SetAlgArray(const char* algorithm, const char* array, const double* values,
                               int32_t count) {
    Guarded([&] {
        return driver_.algArray(session, OrEmpty(algorithm), OrEmpty(array), values, count);
    });
}

void CDrvInstrObj::RevisionQuery(char* driverRevision, char* firmwareRevision) {
    char drv[kReplyBufferSize] = {};
    char fw[kReplyBufferSize] = {};
    Guarded([&] { return driver_.revisionQuery(session, drv, fw); });
    CopyToCaller(driverRevision, std::string(drv, strnlen(drv, sizeof drv)));
    CopyToCaller(firmwareRevision, std::string(fw, strnlen(fw, sizeof fw)));
}
