// Data > Save Readings...: the main panel's CVT readings and the FIFO
// panel's last read, as one CSV file the operator names.
#pragma once

#include "data/readings_csv.h"

class QWidget;

// What the program holds now.
ReadingsCsvData CurrentReadings();

// Asks for the file and writes it; a failure is a message.
void SaveReadings(QWidget* parent);
