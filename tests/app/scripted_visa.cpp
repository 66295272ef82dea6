// The scripted VISA library (see scripted_visa.h). The VISA calls take one
// lock: the search examines its rows in several threads at once.
#include "tests/app/scripted_visa.h"

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "visa_api.h"

// C linkage keeps the names unmangled for dlsym, and default visibility exports them even from a
// build that hides its symbols.
#define SV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One scripted row. viOpen finds it by name, and the session it hands out leads viGetAttribute and
// viRead back to the same row.
struct Resource {
    std::string name;
    int32_t openStatus;
    uint16_t interfaceType;
    // Any status other than VI_SUCCESS is returned without writing a value to the caller.
    int32_t intfStatus;
    uint16_t manufacturer;
    uint16_t model;
    // Negative means the resource has no slot, and reading the attribute then fails as
    // unsupported.
    int16_t slot;
    // Empty means the instrument never replies: viRead times out.
    std::string idn;
};

// Everything the library remembers sits in this one object, so assigning a fresh State is a
// complete reset.
struct State {
    int32_t managerStatus = VI_SUCCESS;
    std::vector<Resource> resources;
    // Each handle not yet closed, of whatever kind. A session or find list also has an entry in
    // its own map below; a manager is only here.
    std::set<ViObject> open;
    std::map<ViSession, size_t> sessions;  // session -> resource index
    std::map<ViFindList, size_t> lists;    // find list -> next index
    ViObject next = 100;
    int32_t badCloses = 0;
    int32_t finds = 0;
    std::string openedNames;
    std::string lastWrite;
};

// Built on first use, which the language makes thread-safe, so no order of static construction
// matters.
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}
State& S() {
    static State state;
    return state;
}

// Takes no lock itself: the VISA calls hold the mutex already, and locking a std::mutex twice in
// one thread is not allowed.
ViObject NewObject() {
    const ViObject object = S().next++;
    S().open.insert(object);
    return object;
}

// The target must hold VI_FIND_BUFLEN characters. strncpy adds no terminator to a text it cuts
// short, hence the explicit zero.
void Copy(ViChar* out, const std::string& text) {
    std::strncpy(out, text.c_str(), VI_FIND_BUFLEN - 1);
    out[VI_FIND_BUFLEN - 1] = 0;
}

}  // namespace

// Handles count from 100 again afterwards, so none may be kept across a reset.
SV_EXPORT void sv_reset(void) { S() = State(); }
SV_EXPORT void sv_set_manager_status(int32_t status) { S().managerStatus = status; }

SV_EXPORT void sv_add_resource(const char* name, int32_t openStatus, uint16_t interfaceType,
                               int32_t intfStatus, uint16_t manufacturer, uint16_t model,
                               int16_t slot, const char* idn) {
    const std::lock_guard<std::mutex> lock(Mutex());
    S().resources.push_back(
        {name, openStatus, interfaceType, intfStatus, manufacturer, model, slot, idn ? idn : ""});
}

SV_EXPORT int32_t sv_open_objects(void) { return static_cast<int32_t>(S().open.size()); }
SV_EXPORT int32_t sv_bad_closes(void) { return S().badCloses; }
SV_EXPORT int32_t sv_find_count(void) { return S().finds; }
// The pointer is into the live string: copy the text before the next viOpen or reset.
SV_EXPORT const char* sv_opened_names(void) { return S().openedNames.c_str(); }
SV_EXPORT const char* sv_last_write(void) { return S().lastWrite.c_str(); }

SV_EXPORT ViStatus viOpenDefaultRM(ViSession* manager) {
    const std::lock_guard<std::mutex> lock(Mutex());
    // Negative statuses are errors and give no manager. A positive one is a warning: the manager
    // is opened and the warning returned.
    if (S().managerStatus < 0) return S().managerStatus;
    *manager = NewObject();
    return S().managerStatus;
}

SV_EXPORT ViStatus viFindRsrc(ViSession, const ViChar* expression, ViFindList* list,
                              ViUInt32* count, ViChar description[]) {
    const std::lock_guard<std::mutex> lock(Mutex());
    // Counted before the checks, so a refused expression or an empty search counts too.
    ++S().finds;
    if (std::strcmp(expression, "?*INSTR") != 0) return VI_ERROR_INV_EXPR;
    if (S().resources.empty()) return VI_ERROR_RSRC_NFOUND;
    *list = NewObject();
    // Row 0 is returned by this call, so the first viFindNext gives row 1.
    S().lists[*list] = 1;
    *count = static_cast<ViUInt32>(S().resources.size());
    Copy(description, S().resources[0].name);
    return VI_SUCCESS;
}

SV_EXPORT ViStatus viFindNext(ViFindList list, ViChar description[]) {
    const std::lock_guard<std::mutex> lock(Mutex());
    auto found = S().lists.find(list);
    if (found == S().lists.end()) return VI_ERROR_INV_OBJECT;
    // With two resources the stored index is 1, then 2 after one viFindNext; the next call ends
    // the list here.
    if (found->second >= S().resources.size()) return VI_ERROR_RSRC_NFOUND;
    Copy(description, S().resources[found->second++].name);
    return VI_SUCCESS;
}

SV_EXPORT ViStatus viOpen(ViSession, const ViChar* resource, ViAccessMode, ViUInt32,
                          ViSession* session) {
    const std::lock_guard<std::mutex> lock(Mutex());
    // Recorded before the lookup, so attempts that fail are listed as well.
    S().openedNames += std::string(S().openedNames.empty() ? "" : "|") + resource;
    for (size_t i = 0; i < S().resources.size(); ++i) {
        // Resource names compare without regard to case, as VISA's do.
        if (strcasecmp(S().resources[i].name.c_str(), resource) != 0) continue;
        // As with the manager, only a negative status withholds the session; a warning still opens
        // one.
        if (S().resources[i].openStatus < 0) return S().resources[i].openStatus;
        *session = NewObject();
        S().sessions[*session] = i;
        return S().resources[i].openStatus;
    }
    return VI_ERROR_RSRC_NFOUND;
}

SV_EXPORT ViStatus viClose(ViObject object) {
    const std::lock_guard<std::mutex> lock(Mutex());
    // erase returns how many it removed: zero means the handle was never given out or is already
    // closed.
    if (!S().open.erase(object)) {
        ++S().badCloses;
        return VI_ERROR_INV_OBJECT;
    }
    // The kind of handle need not be known, since erasing an absent key does nothing.
    S().sessions.erase(object);
    S().lists.erase(object);
    return VI_SUCCESS;
}

SV_EXPORT ViStatus viGetAttribute(ViObject object, ViAttr attribute, void* value) {
    const std::lock_guard<std::mutex> lock(Mutex());
    auto found = S().sessions.find(object);
    if (found == S().sessions.end()) return VI_ERROR_INV_OBJECT;
    const Resource& r = S().resources[found->second];
    // Exactly two bytes, as the standard gives these attributes.
    auto put = [value](uint16_t v) { std::memcpy(value, &v, sizeof v); };
    switch (attribute) {
        case VI_ATTR_INTF_TYPE:
            if (r.intfStatus == VI_SUCCESS) put(r.interfaceType);
            return r.intfStatus;
        case VI_ATTR_MANF_ID:
            put(r.manufacturer);
            return VI_SUCCESS;
        case VI_ATTR_MODEL_CODE:
            put(r.model);
            return VI_SUCCESS;
        case VI_ATTR_SLOT:
            if (r.slot < 0) return VI_ERROR_NSUP_ATTR;
            put(static_cast<uint16_t>(r.slot));
            return VI_SUCCESS;
        default:
            return VI_ERROR_NSUP_ATTR;
    }
}

SV_EXPORT ViStatus viWrite(ViSession session, const ViByte* buffer, ViUInt32 count,
                           ViUInt32* written) {
    const std::lock_guard<std::mutex> lock(Mutex());
    if (!S().sessions.count(session)) return VI_ERROR_INV_OBJECT;
    // The count sets the length, so the buffer needs no terminator and may contain zeros.
    S().lastWrite.assign(reinterpret_cast<const char*>(buffer), count);
    if (written) *written = count;
    return VI_SUCCESS;
}

SV_EXPORT ViStatus viRead(ViSession session, ViByte* buffer, ViUInt32 count, ViUInt32* read) {
    const std::lock_guard<std::mutex> lock(Mutex());
    auto found = S().sessions.find(session);
    if (found == S().sessions.end()) return VI_ERROR_INV_OBJECT;
    const std::string& idn = S().resources[found->second].idn;
    if (idn.empty()) return VI_ERROR_TMO;
    // For a 30-byte reply and a count of 10, ten bytes are copied and VI_SUCCESS_MAX_CNT says more
    // was there. No position is kept: the next read starts at the first byte again. No terminator
    // is written.
    const ViUInt32 n = std::min<ViUInt32>(count, static_cast<ViUInt32>(idn.size()));
    std::memcpy(buffer, idn.data(), n);
    if (read) *read = n;
    return n < idn.size() ? VI_SUCCESS_MAX_CNT : VI_SUCCESS;
}
