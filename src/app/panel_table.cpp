#include "app/panel_table.h"

const PanelRow* FindPanelRow(int command) {
    for (const PanelRow& row : PanelTable())
        if (row.command == command) return &row;
    return nullptr;
}
