// The typed conversions of what FindObject returns. Each gives the object as
// its class when it is of that class or derived from it; otherwise (or for
// null) it says "<class> failed conversion, fatal", ends the program (the
// main window is closed as soon as the current event is done) and gives
// null, and the caller stops what it was doing.
#pragma once

#include "app/panel.h"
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

CPan1Obj* AsPan1Obj(CSFPObject* object);
CStatObj* AsStatObj(CSFPObject* object);
CTrigObj* AsTrigObj(CSFPObject* object);
CConfObj* AsConfObj(CSFPObject* object);
CIoObj* AsIoObj(CSFPObject* object);
CSfuncObj* AsSfuncObj(CSFPObject* object);
CSensObj* AsSensObj(CSFPObject* object);
CSourObj* AsSourObj(CSFPObject* object);
CAlgObj* AsAlgObj(CSFPObject* object);
CFifoObj* AsFifoObj(CSFPObject* object);
CPanel* AsPanel(CSFPObject* object);
