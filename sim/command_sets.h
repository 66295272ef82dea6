// The instrument's command set, registered in groups.
#pragma once

#include "command_table.h"

void AddSystemCommands(CommandTable& table);       // common, status, system, private
void AddMeasurementCommands(CommandTable& table);  // trigger, scan lists, CVT, FIFO
void AddChannelCommands(CommandTable& table);      // per-channel configuration
void AddAlgorithmCommands(CommandTable& table);    // algorithms and their variables
