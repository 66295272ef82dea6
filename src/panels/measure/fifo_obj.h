// The FIFO panel object: keeps the readings of the last FIFO read
// while other panels are shown.
#pragma once

#include <cstdint>
#include <vector>

#include "app/panel.h"

class CFifoObj : public CPanel {
    Q_OBJECT

public:
    CFifoObj();
    ~CFifoObj() override;

    void Show() override;
    void ReleaseAtExit() override { ReleaseReadings(); }

    // Frees the readings buffer; the application calls it at exit.
    void ReleaseReadings();

    int firstShown = 1;
    uint32_t readCount = 0;
    uint32_t remainingCount = 0;
    int haveReadings = 0;
    std::vector<double> fifoReadings;
};
