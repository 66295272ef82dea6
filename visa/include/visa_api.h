// The VISA C interface as 64-bit Linux programs see it: the types, the
// attribute and status numbers, and the calls this project uses. Written from
// the published VISA standard so that any conforming VISA library can stand in
// for ours. Pointer types are for binding the calls with dlsym.
#pragma once

#include <cstdint>
#include <type_traits>

using ViStatus = int32_t;
using ViUInt32 = uint32_t;
using ViInt32 = int32_t;
using ViUInt16 = uint16_t;
using ViInt16 = int16_t;
using ViObject = ViUInt32;
using ViSession = ViObject;
using ViFindList = ViObject;
using ViAttr = ViUInt32;
using ViAccessMode = ViUInt32;
using ViAttrState = uint64_t;  // 64 bits wide on 64-bit platforms
using ViChar = char;
using ViByte = unsigned char;

// description[] reaches viFindRsrc and viFindNext as a bare pointer, so neither call can tell how
// large the caller's buffer is. The standard has it hold this many characters, the terminating
// null included.
constexpr ViUInt32 VI_FIND_BUFLEN = 256;
// An integer constant, not a null pointer: it fits viOpen's mode and timeout, while a pointer
// parameter needs nullptr.
constexpr ViUInt32 VI_NULL = 0;
constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
// A marker rather than a length of time. Test for it before any signed conversion or arithmetic;
// InstrSession::TimeoutMs turns it into -1.
constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFu;
// As wide as viSetAttribute's value parameter. Reading a boolean attribute back yields 16 bits
// instead, so don't read into a ViAttrState.
constexpr ViAttrState VI_TRUE = 1;
constexpr ViAttrState VI_FALSE = 0;

// Completion and warning codes.
constexpr ViStatus VI_SUCCESS = 0;
// Informative completions are positive, so a failure test has to be status < 0; comparing with
// VI_SUCCESS would count a read ended by its termination character as failed.
constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
constexpr ViStatus VI_SUCCESS_DEV_NPRESENT = 0x3FFF007D;
constexpr ViStatus VI_WARN_NSUP_ATTR_STATE = 0x3FFF0084;

// Error codes (negative as signed 32-bit values).
constexpr ViStatus VI_ERROR_SYSTEM_ERROR = static_cast<ViStatus>(0xBFFF0000u);
// The literal is above the largest int32_t, hence the cast: 0xBFFF000E becomes -1073807346, the
// form it takes when a status is printed in decimal.
constexpr ViStatus VI_ERROR_INV_OBJECT = static_cast<ViStatus>(0xBFFF000Eu);
constexpr ViStatus VI_ERROR_RSRC_LOCKED = static_cast<ViStatus>(0xBFFF000Fu);
constexpr ViStatus VI_ERROR_INV_EXPR = static_cast<ViStatus>(0xBFFF0010u);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = static_cast<ViStatus>(0xBFFF0012u);
constexpr ViStatus VI_ERROR_INV_ACC_MODE = static_cast<ViStatus>(0xBFFF0013u);
constexpr ViStatus VI_ERROR_TMO = static_cast<ViStatus>(0xBFFF0015u);
constexpr ViStatus VI_ERROR_CLOSING_FAILED = static_cast<ViStatus>(0xBFFF0016u);
constexpr ViStatus VI_ERROR_NSUP_ATTR = static_cast<ViStatus>(0xBFFF001Du);
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = static_cast<ViStatus>(0xBFFF001Eu);
constexpr ViStatus VI_ERROR_ATTR_READONLY = static_cast<ViStatus>(0xBFFF001Fu);
constexpr ViStatus VI_ERROR_ABORT = static_cast<ViStatus>(0xBFFF0030u);
constexpr ViStatus VI_ERROR_RAW_WR_PROT_VIOL = static_cast<ViStatus>(0xBFFF0034u);
constexpr ViStatus VI_ERROR_RAW_RD_PROT_VIOL = static_cast<ViStatus>(0xBFFF0035u);
constexpr ViStatus VI_ERROR_OUTP_PROT_VIOL = static_cast<ViStatus>(0xBFFF0036u);
constexpr ViStatus VI_ERROR_INP_PROT_VIOL = static_cast<ViStatus>(0xBFFF0037u);
constexpr ViStatus VI_ERROR_INV_SETUP = static_cast<ViStatus>(0xBFFF003Au);
constexpr ViStatus VI_ERROR_ALLOC = static_cast<ViStatus>(0xBFFF003Cu);
constexpr ViStatus VI_ERROR_IO = static_cast<ViStatus>(0xBFFF003Eu);
constexpr ViStatus VI_ERROR_NLISTENERS = static_cast<ViStatus>(0xBFFF005Fu);
constexpr ViStatus VI_ERROR_NSUP_OPER = static_cast<ViStatus>(0xBFFF0067u);
constexpr ViStatus VI_ERROR_USER_BUF = static_cast<ViStatus>(0xBFFF0071u);
constexpr ViStatus VI_ERROR_RSRC_BUSY = static_cast<ViStatus>(0xBFFF0072u);
constexpr ViStatus VI_ERROR_INV_PARAMETER = static_cast<ViStatus>(0xBFFF0078u);
constexpr ViStatus VI_ERROR_INV_LENGTH = static_cast<ViStatus>(0xBFFF0083u);
constexpr ViStatus VI_ERROR_LIBRARY_NFOUND = static_cast<ViStatus>(0xBFFF009Eu);
constexpr ViStatus VI_ERROR_CONN_LOST = static_cast<ViStatus>(0xBFFF00A6u);

// Attributes.
constexpr ViAttr VI_ATTR_SEND_END_EN = 0x3FFF0016;
constexpr ViAttr VI_ATTR_TERMCHAR = 0x3FFF0018;
constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001A;
constexpr ViAttr VI_ATTR_SUPPRESS_END_EN = 0x3FFF0036;
constexpr ViAttr VI_ATTR_TERMCHAR_EN = 0x3FFF0038;
constexpr ViAttr VI_ATTR_MANF_ID = 0x3FFF00D9;
constexpr ViAttr VI_ATTR_MODEL_CODE = 0x3FFF00DF;
constexpr ViAttr VI_ATTR_SLOT = 0x3FFF00E8;
constexpr ViAttr VI_ATTR_INTF_TYPE = 0x3FFF0171;
constexpr ViAttr VI_ATTR_INTF_NUM = 0x3FFF0176;
constexpr ViAttr VI_ATTR_TCPIP_NODELAY = 0x3FFF019A;

// Interface types (VI_ATTR_INTF_TYPE).
constexpr ViUInt16 VI_INTF_GPIB = 1;
constexpr ViUInt16 VI_INTF_VXI = 2;
constexpr ViUInt16 VI_INTF_GPIB_VXI = 3;
constexpr ViUInt16 VI_INTF_TCPIP = 6;

extern "C" {
// C linkage keeps the symbol names unmangled, which is what lets VisaFunctions::Bind find them by
// plain strings such as "viOpen".
ViStatus viOpenDefaultRM(ViSession* manager);
// The first match comes back in description and the remaining ones through list, so a loop over
// the results handles this name before its first viFindNext.
ViStatus viFindRsrc(ViSession manager, const ViChar* expression, ViFindList* list, ViUInt32* count,
                    ViChar description[]);
ViStatus viFindNext(ViFindList list, ViChar description[]);
// timeout belongs to the opening alone. Reads and writes on the session go by VI_ATTR_TMO_VALUE.
ViStatus viOpen(ViSession manager, const ViChar* resource, ViAccessMode mode, ViUInt32 timeout,
                ViSession* session);
// Takes sessions and find lists alike. All handle types are the same 32-bit integer, so the
// compiler won't notice one passed in place of another.
ViStatus viClose(ViObject object);
// The attribute decides how many bytes land in value: InstrSession writes four for
// VI_ATTR_TMO_VALUE, two for VI_ATTR_TERMCHAR_EN and one for VI_ATTR_TERMCHAR. A smaller variable
// is overrun; a larger one keeps stale bytes.
ViStatus viGetAttribute(ViObject object, ViAttr attribute, void* value);
ViStatus viSetAttribute(ViObject object, ViAttr attribute, ViAttrState value);
ViStatus viWrite(ViSession session, const ViByte* buffer, ViUInt32 count, ViUInt32* written);
// The bytes are not null-terminated; only the count in read tells where they end.
// VI_SUCCESS_MAX_CNT means the buffer filled up, so more of the message may be waiting.
ViStatus viRead(ViSession session, ViByte* buffer, ViUInt32 count, ViUInt32* read);
ViStatus viClear(ViSession session);
ViStatus viReadSTB(ViSession session, ViUInt16* status);
}

using ViOpenDefaultRMFn = decltype(&viOpenDefaultRM);
using ViFindRsrcFn = decltype(&viFindRsrc);
using ViFindNextFn = decltype(&viFindNext);
using ViOpenFn = decltype(&viOpen);
using ViCloseFn = decltype(&viClose);
using ViGetAttributeFn = decltype(&viGetAttribute);
using ViSetAttributeFn = decltype(&viSetAttribute);
using ViWriteFn = decltype(&viWrite);
using ViReadFn = decltype(&viRead);
using ViClearFn = decltype(&viClear);
using ViReadSTBFn = decltype(&viReadSTB);

// The ten calls, bound from a loaded library. lookup(name) gives the address
// of a symbol (dlsym, or a SharedLibrary's Function); false when one is missing.
struct VisaFunctions {
    // Null until Bind runs. After a Bind that returned false some of these pointers may be set and
    // others null, so call through them only once it has returned true.
    ViOpenDefaultRMFn openDefaultRM = nullptr;
    ViFindRsrcFn findRsrc = nullptr;
    ViFindNextFn findNext = nullptr;
    ViOpenFn open = nullptr;
    ViCloseFn close = nullptr;
    ViGetAttributeFn getAttribute = nullptr;
    ViSetAttributeFn setAttribute = nullptr;
    ViWriteFn write = nullptr;
    ViReadFn read = nullptr;
    ViClearFn clear = nullptr;

    // Calls lookup once for each member, even after a miss. viReadSTB is not among the names, so a
    // library lacking it still binds.
    template <typename Lookup>
    bool Bind(Lookup lookup) {
        // call points to a member, so removing one pointer level gives that member's own function
        // type: for &open the cast is to ViOpenFn. One lambda thus serves every signature.
        auto one = [&lookup](auto* call, const char* name) {
            *call = reinterpret_cast<std::remove_pointer_t<decltype(call)>>(lookup(name));
            return *call != nullptr;
        };
        bool all = one(&openDefaultRM, "viOpenDefaultRM");
        // The lookup stands to the left of && so that it runs even when all is already false. The
        // other way round, the first missing symbol would leave every later pointer unassigned.
        all = one(&findRsrc, "viFindRsrc") && all;
        all = one(&findNext, "viFindNext") && all;
        all = one(&open, "viOpen") && all;
        all = one(&close, "viClose") && all;
        all = one(&getAttribute, "viGetAttribute") && all;
        all = one(&setAttribute, "viSetAttribute") && all;
        all = one(&write, "viWrite") && all;
        all = one(&read, "viRead") && all;
        return one(&clear, "viClear") && all;
    }
};
