// The one list of the program's panels, one row each, in registry order (the
// order the timer ticks them and exit destroys them), which is also the order
// of the Panels menu. The registry, the menu with its check mark, the panel
// commands and the tools read it; a new panel is one more row.
#pragma once

#include <memory>
#include <vector>

class CPanel;
class CSFPObject;

struct PanelRow {
    int command;           // Panels menu command id (resources/app_ids.h)
    const char* menuText;  // the menu entry, "&" before the access key
    int lookupString;      // the title string the menu command finds the panel by
    const char* key;       // short name for files and tests ("main" for panel_main.png)
    std::unique_ptr<CPanel> (*create)();  // makes the panel object; no window yet
    CPanel* (*convert)(CSFPObject*);      // the panel's own conversion (AsPan1Obj ...)
};

// The rows; defined with the panel classes (panels/panel_table.cpp).
const std::vector<PanelRow>& PanelTable();

// The row of a Panels menu command, or null.
const PanelRow* FindPanelRow(int command);
