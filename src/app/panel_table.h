// The one list of the program's panels, one row each, in registry order (the
// order the timer ticks them and exit destroys them), which is also the order
// of the Panels menu. The registry, the menu with its check mark, the panel
// commands and the tools read it; a new panel is one more row.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CPanel;

struct PanelRow {
    int command;           // Panels menu command id (resources/app_ids.h)
    const char* menuText;  // the menu entry, "&" before the access key
    const char* key;       // short name for files and tests ("main" for panel_main.png)
    std::unique_ptr<CPanel> (*create)();  // makes the panel object; no window yet
};

// The rows; defined with the panel classes (panels/panel_table.cpp).
const std::vector<PanelRow>& PanelTable();

// The row of a Panels menu command, or null.
const PanelRow* FindPanelRow(int command);
// The place in the table of one of its rows, which is also the place of the
// row's panel in the registry.
size_t PanelIndex(const PanelRow& row);
