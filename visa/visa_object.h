// Everything a VISA handle can name: a resource manager, a find list or an
// instrument session.
#pragma once

#include "visa_api.h"

class VisaObject {
public:
    virtual ~VisaObject() = default;
    virtual ViStatus GetAttribute(ViAttr attribute, void* value) = 0;
    virtual ViStatus SetAttribute(ViAttr attribute, ViAttrState value) = 0;
    // Ends what the object is doing; the handle is gone afterwards.
    virtual void Close() {}
};
