#include "data/panel_objects.h"

#include "app/sfp_app.h"
#include "panels/panel_conversions.h"
#include "resources/string_table.h"

namespace {

constexpr int kMainPanelName = 7;
constexpr int kFifoPanelName = 70;

template <typename T, T* (*Convert)(CSFPObject*)>
T* Find(int nameString) {
    CSfpApp* app = CSfpApp::Instance();
    CSFPObject* object = app ? app->FindObject(LoadString(nameString)) : nullptr;
    return object ? Convert(object) : nullptr;
}

}  // namespace

CPan1Obj* MainPanelObject() { return Find<CPan1Obj, AsPan1Obj>(kMainPanelName); }
CFifoObj* FifoPanelObject() { return Find<CFifoObj, AsFifoObj>(kFifoPanelName); }
