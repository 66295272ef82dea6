// The typed conversions of the panel classes (app/object_conversion.h says
// what a conversion does when the object is of another class).
#pragma once

#include "app/object_conversion.h"
#include "panels/algorithm/alg_obj.h"
#include "panels/config/io_obj.h"
#include "panels/config/sens_obj.h"
#include "panels/config/sfunc_obj.h"
#include "panels/config/sour_obj.h"
#include "panels/measure/conf_obj.h"
#include "panels/measure/fifo_obj.h"
#include "panels/measure/pan1_obj.h"
#include "panels/measure/stat_obj.h"
#include "panels/trigger/trig_obj.h"

// One wrapper for each class that PanelTable can create, in the same order as its rows; a new
// panel needs its header and a line here as well as a row there. The functions are inline so that
// several source files can include this header without defining them twice. Each is only a fixed
// choice of the template argument, so a change in how conversion behaves belongs in ConvertObject,
// where it reaches all of them.
inline CPan1Obj* AsPan1Obj(CSFPObject* o) { return ConvertObject<CPan1Obj>(o); }
inline CStatObj* AsStatObj(CSFPObject* o) { return ConvertObject<CStatObj>(o); }
inline CTrigObj* AsTrigObj(CSFPObject* o) { return ConvertObject<CTrigObj>(o); }
inline CConfObj* AsConfObj(CSFPObject* o) { return ConvertObject<CConfObj>(o); }
inline CIoObj* AsIoObj(CSFPObject* o) { return ConvertObject<CIoObj>(o); }
inline CSfuncObj* AsSfuncObj(CSFPObject* o) { return ConvertObject<CSfuncObj>(o); }
inline CSensObj* AsSensObj(CSFPObject* o) { return ConvertObject<CSensObj>(o); }
inline CSourObj* AsSourObj(CSFPObject* o) { return ConvertObject<CSourObj>(o); }
inline CAlgObj* AsAlgObj(CSFPObject* o) { return ConvertObject<CAlgObj>(o); }
inline CFifoObj* AsFifoObj(CSFPObject* o) { return ConvertObject<CFifoObj>(o); }
