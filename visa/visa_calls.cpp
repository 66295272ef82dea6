// The exported VISA calls: argument checks and handle look-ups around the
// resource manager, find list and instrument session objects.
#include <algorithm>

#include <cstring>
#include <memory>
#include <string>

#include "find_list.h"
#include "instr_session.h"
#include "object_registry.h"
#include "resource_manager.h"
#include "resource_name.h"
#include "visa_api.h"

namespace {

// Cuts a name that is too long to VI_FIND_BUFLEN - 1 characters, so the ending zero always fits a
// caller's buffer of VI_FIND_BUFLEN. A null out means the caller does not want the name.
void CopyName(const std::string& name, ViChar* out) {
    if (!out) return;
    size_t n = std::min<size_t>(name.size(), VI_FIND_BUFLEN - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

// The shared pointer keeps the session alive for the length of a call, even if viClose takes its
// handle away meanwhile. Null when the handle gives no instrument session, which the callers turn
// into VI_ERROR_INV_OBJECT.
std::shared_ptr<InstrSession> Session(ViSession handle) {
    return ObjectRegistry::Instance().FindAs<InstrSession>(handle);
}

}  // namespace

extern "C" {

// Every call makes a manager of its own with a table read anew. It is registered under 0, while
// find lists and sessions are registered under their manager's handle.
__attribute__((visibility("default"))) ViStatus viOpenDefaultRM(ViSession* manager) {
    if (!manager) return VI_ERROR_USER_BUF;
    auto rm = std::make_shared<ResourceManager>(ResourceTable::FromEnvironment());
    *manager = ObjectRegistry::Instance().Add(rm, 0);
    return VI_SUCCESS;
}

__attribute__((visibility("default"))) ViStatus viFindRsrc(ViSession manager,
                                                           const ViChar* expression,
                                                           ViFindList* list, ViUInt32* count,
                                                           ViChar description[]) {
    // Outputs are zeroed before any check, so a failed search leaves no stale handle or count
    // behind.
    if (list) *list = 0;
    if (count) *count = 0;
    auto rm = ObjectRegistry::Instance().FindAs<ResourceManager>(manager);
    if (!rm) return VI_ERROR_INV_OBJECT;
    if (!expression) return VI_ERROR_INV_EXPR;
    std::vector<std::string> found = rm->Search(expression);
    if (found.empty()) return VI_ERROR_RSRC_NFOUND;
    // Counted before the first name is taken off: with three matches, count is 3, description gets
    // the first, and the list holds the other two for viFindNext.
    if (count) *count = static_cast<ViUInt32>(found.size());
    CopyName(found.front(), description);
    found.erase(found.begin());
    // Without a list pointer the remaining names are dropped and no handle is made. With one, a
    // list is made even when a single match leaves it empty.
    if (list) *list = ObjectRegistry::Instance().Add(std::make_shared<FindList>(found), manager);
    return VI_SUCCESS;
}

// When the names run out, the result is VI_ERROR_RSRC_NFOUND and description keeps what it held.
__attribute__((visibility("default"))) ViStatus viFindNext(ViFindList list, ViChar description[]) {
    auto rest = ObjectRegistry::Instance().FindAs<FindList>(list);
    if (!rest) return VI_ERROR_INV_OBJECT;
    std::string name;
    if (!rest->Next(&name)) return VI_ERROR_RSRC_NFOUND;
    CopyName(name, description);
    return VI_SUCCESS;
}

// The access mode and the number after it are not used. The session handle stays 0 on every
// failure once the pointer is known to be valid.
__attribute__((visibility("default"))) ViStatus viOpen(ViSession manager, const ViChar* resource,
                                                       ViAccessMode, ViUInt32, ViSession* session) {
    if (session) *session = 0;
    if (!session) return VI_ERROR_USER_BUF;
    auto rm = ObjectRegistry::Instance().FindAs<ResourceManager>(manager);
    if (!rm) return VI_ERROR_INV_OBJECT;
    if (!resource) return VI_ERROR_INV_RSRC_NAME;
    ResourceRow row;
    // A name that parses as a TCPIP resource needs no entry in the manager's table; any other must
    // be listed there. The listed row is copied, as Find only lends a pointer.
    if (!ParseTcpipResource(resource, &row)) {
        const ResourceRow* listed = rm->Table().Find(resource);
        if (!listed) return VI_ERROR_RSRC_NFOUND;
        row = *listed;
    }
    auto instr = std::make_shared<InstrSession>(row);
    // Opened before it is registered, so a handle is given out only for a session that opened;
    // after a failure the object goes away with instr.
    ViStatus status = instr->Open();
    if (status != VI_SUCCESS) return status;
    *session = ObjectRegistry::Instance().Add(instr, manager);
    return VI_SUCCESS;
}

// The objects leave the registry first and are closed afterwards, so no new call can reach one by
// its handle while it closes. One handle may remove several objects, and each is closed.
__attribute__((visibility("default"))) ViStatus viClose(ViObject object) {
    auto removed = ObjectRegistry::Instance().Remove(object);
    if (removed.empty()) return VI_ERROR_INV_OBJECT;
    for (auto& o : removed) o->Close();
    return VI_SUCCESS;
}

// Looks the handle up without asking for a type, so managers, find lists and sessions each answer
// through their own GetAttribute.
__attribute__((visibility("default"))) ViStatus viGetAttribute(ViObject object, ViAttr attribute,
                                                               void* value) {
    auto found = ObjectRegistry::Instance().Find(object);
    return found ? found->GetAttribute(attribute, value) : VI_ERROR_INV_OBJECT;
}

__attribute__((visibility("default"))) ViStatus viSetAttribute(ViObject object, ViAttr attribute,
                                                               ViAttrState value) {
    auto found = ObjectRegistry::Instance().Find(object);
    return found ? found->SetAttribute(attribute, value) : VI_ERROR_INV_OBJECT;
}

// With an invalid handle, written is left as it was; otherwise the session decides what it
// receives.
__attribute__((visibility("default"))) ViStatus viWrite(ViSession session, const ViByte* buffer,
                                                        ViUInt32 count, ViUInt32* written) {
    auto instr = Session(session);
    return instr ? instr->Write(buffer, count, written) : VI_ERROR_INV_OBJECT;
}

__attribute__((visibility("default"))) ViStatus viRead(ViSession session, ViByte* buffer,
                                                       ViUInt32 count, ViUInt32* read) {
    auto instr = Session(session);
    return instr ? instr->Read(buffer, count, read) : VI_ERROR_INV_OBJECT;
}

__attribute__((visibility("default"))) ViStatus viClear(ViSession session) {
    auto instr = Session(session);
    return instr ? instr->Clear() : VI_ERROR_INV_OBJECT;
}

__attribute__((visibility("default"))) ViStatus viReadSTB(ViSession session, ViUInt16* status) {
    auto instr = Session(session);
    return instr ? instr->ReadStatusByte(status) : VI_ERROR_INV_OBJECT;
}

}  // extern "C"
