// The typed conversions of what FindObject returns. Each gives the object as
// its class when it is of that class or derived from it; otherwise (or for
// null) it says "<class> failed conversion, fatal", ends the program (the
// main window is closed as soon as the current event is done) and gives
// null, and the caller stops what it was doing. The panel classes' own
// conversions (AsPan1Obj ...) are in panels/panel_conversions.h.
#pragma once

#include "app/panel.h"

// The message and the end of the program for a failed conversion to className.
void FailConversion(const char* className);

template <typename T>
T* ConvertObject(CSFPObject* object) {
    if (T* converted = qobject_cast<T*>(object)) return converted;
    FailConversion(T::staticMetaObject.className());
    return nullptr;
}

inline CPanel* AsPanel(CSFPObject* object) { return ConvertObject<CPanel>(object); }
