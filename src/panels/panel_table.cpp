/*
 * Holds the list that ties each panel's command id and texts to a function that creates its
 * object. Reading the list creates no panel; each call of a row's function makes a new one, owned
 * by the caller.
 */
#include "app/panel_table.h"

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
#include "resources/app_ids.h"

namespace {

// Gives every row a function of the same type, whatever the class. The result is destroyed as a
// CPanel, which relies on that class's virtual destructor.
template <typename T>
std::unique_ptr<CPanel> Make() {
    return std::make_unique<T>();
}

}  // namespace

const std::vector<PanelRow>& PanelTable() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<PanelRow> rows = {
        {kIdmMainPanel, "&Main Panel", "main", Make<CPan1Obj>},
        {kIdmStatus, "&Status ", "status", Make<CStatObj>},
        {kIdmTrigger, "&Trigger", "trigger", Make<CTrigObj>},
        {kIdmScpMap, "S&CP map", "scp_map", Make<CConfObj>},
        {kIdmInputOutput, "&Input/Output", "input_output", Make<CIoObj>},
        {kIdmSenseFunc, "Sense &Func", "sense_function", Make<CSfuncObj>},
        {kIdmSense, "&Sense", "sense", Make<CSensObj>},
        {kIdmSourceCalMisc, "S&ource/Cal/Misc", "source", Make<CSourObj>},
        {kIdmAlgorithm, "&Algorithm", "algorithm", Make<CAlgObj>},
        {kIdmFifo, "&Fifo", "fifo", Make<CFifoObj>},
    };
    return rows;
}
