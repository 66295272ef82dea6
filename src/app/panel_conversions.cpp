/*
 * Sends each conversion through one template, so the wrappers differ only in the target class and
 * the name shown in the failure message. The name is passed as text beside the type, and the two
 * must be kept in step.
 */
#include "app/panel_conversions.h"

#include <string>

#include "app/sfp_app.h"
#include "platform/message_box.h"

namespace {

template <typename T>
T* Convert(CSFPObject* object, const char* className) {
    if (T* converted = qobject_cast<T*>(object)) return converted;
    ShowMessage(std::string(className) + " failed conversion, fatal");
    // RequestClose only queues the close, so the objects the caller is still using outlive its
    // return. A null application skips this step, but null is still returned.
    if (CSfpApp* app = CSfpApp::Instance()) app->RequestClose();
    return nullptr;
}

}  // namespace

CPan1Obj* AsPan1Obj(CSFPObject* o) { return Convert<CPan1Obj>(o, "CPan1Obj"); }
CStatObj* AsStatObj(CSFPObject* o) { return Convert<CStatObj>(o, "CStatObj"); }
CTrigObj* AsTrigObj(CSFPObject* o) { return Convert<CTrigObj>(o, "CTrigObj"); }
CConfObj* AsConfObj(CSFPObject* o) { return Convert<CConfObj>(o, "CConfObj"); }
CIoObj* AsIoObj(CSFPObject* o) { return Convert<CIoObj>(o, "CIoObj"); }
CSfuncObj* AsSfuncObj(CSFPObject* o) { return Convert<CSfuncObj>(o, "CSfuncObj"); }
CSensObj* AsSensObj(CSFPObject* o) { return Convert<CSensObj>(o, "CSensObj"); }
CSourObj* AsSourObj(CSFPObject* o) { return Convert<CSourObj>(o, "CSourObj"); }
CAlgObj* AsAlgObj(CSFPObject* o) { return Convert<CAlgObj>(o, "CAlgObj"); }
CFifoObj* AsFifoObj(CSFPObject* o) { return Convert<CFifoObj>(o, "CFifoObj"); }
CPanel* AsPanel(CSFPObject* o) { return Convert<CPanel>(o, "CPanel"); }
