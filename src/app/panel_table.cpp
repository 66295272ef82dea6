/*
 * Finds rows by linear scan; PanelIndex subtracts addresses, so a copied row won't do.
 */
#include "app/panel_table.h"

const PanelRow* FindPanelRow(int command) {
    for (const PanelRow& row : PanelTable())
        if (row.command == command) return &row;
    return nullptr;
}

size_t PanelIndex(const PanelRow& row) { return static_cast<size_t>(&row - PanelTable().data()); }
