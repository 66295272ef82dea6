#include "app/panel_table.h"

#include "panels/panel_conversions.h"
#include "resources/app_ids.h"

namespace {

template <typename T>
std::unique_ptr<CPanel> Make() {
    return std::make_unique<T>();
}

template <typename T, T* (*Convert)(CSFPObject*)>
CPanel* ToPanel(CSFPObject* object) {
    return Convert(object);
}

}  // namespace

const std::vector<PanelRow>& PanelTable() {
    static const std::vector<PanelRow> rows = {
        {kIdmMainPanel, "&Main Panel", 7, "main", Make<CPan1Obj>, ToPanel<CPan1Obj, AsPan1Obj>},
        {kIdmStatus, "&Status ", 6, "status", Make<CStatObj>, ToPanel<CStatObj, AsStatObj>},
        {kIdmTrigger, "&Trigger", 14, "trigger", Make<CTrigObj>, ToPanel<CTrigObj, AsTrigObj>},
        {kIdmScpMap, "S&CP map", 22, "scp_map", Make<CConfObj>, ToPanel<CConfObj, AsConfObj>},
        {kIdmInputOutput, "&Input/Output", 119, "input_output", Make<CIoObj>,
         ToPanel<CIoObj, AsIoObj>},
        {kIdmSenseFunc, "Sense &Func", 122, "sense_function", Make<CSfuncObj>,
         ToPanel<CSfuncObj, AsSfuncObj>},
        // The sense panel is named by string 121 and found by string 123:
        // both read "Sense Panel", and the lookup compares texts, not numbers.
        {kIdmSense, "&Sense", 123, "sense", Make<CSensObj>, ToPanel<CSensObj, AsSensObj>},
        {kIdmSourceCalMisc, "S&ource/Cal/Misc", 124, "source", Make<CSourObj>,
         ToPanel<CSourObj, AsSourObj>},
        {kIdmAlgorithm, "&Algorithm", 125, "algorithm", Make<CAlgObj>, ToPanel<CAlgObj, AsAlgObj>},
        {kIdmFifo, "&Fifo", 70, "fifo", Make<CFifoObj>, ToPanel<CFifoObj, AsFifoObj>},
    };
    return rows;
}
