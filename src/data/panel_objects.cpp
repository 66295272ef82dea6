/*
 * Finds a panel's object from its menu command: the command picks a table row, the row a panel of
 * the app, and Convert gives the panel its own type.
 */
#include "data/panel_objects.h"

#include "app/panel_table.h"
#include "app/sfp_app.h"
#include "panels/panel_conversions.h"
#include "resources/app_ids.h"

namespace {

template <typename T, T* (*Convert)(CSFPObject*)>
T* Find(int panelCommand) {
    CSfpApp* app = CSfpApp::Instance();
    const PanelRow* row = FindPanelRow(panelCommand);
    // A missing app or row ends in null before PanelFor is called.
    CPanel* panel = app && row ? app->PanelFor(*row) : nullptr;
    return panel ? Convert(panel) : nullptr;
}

}  // namespace

CPan1Obj* MainPanelObject() { return Find<CPan1Obj, AsPan1Obj>(kIdmMainPanel); }
CFifoObj* FifoPanelObject() { return Find<CFifoObj, AsFifoObj>(kIdmFifo); }
