// The panel objects whose readings the Data windows use; null when the
// program has none (not started, or closing).
#pragma once

class CFifoObj;
class CPan1Obj;

CPan1Obj* MainPanelObject();
CFifoObj* FifoPanelObject();
