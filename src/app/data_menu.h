// The Data menu, between Panels and Help: its entries in menu order, each
// opening a window of its own beside the main window. Declared here for the
// shell, defined with the windows (data/data_commands.cpp).
#pragma once

#include <vector>

struct DataRow {
    int command;           // menu command id (resources/app_ids.h)
    const char* menuText;  // the menu entry, "&" before the access key
    void (*run)();
};

const std::vector<DataRow>& DataTable();

// The row of a Data menu command, or null.
const DataRow* FindDataRow(int command);

// At exit, before the panels and the instrument go: the Data windows close
// and the trace stops reaching them.
void CloseDataWindows();
