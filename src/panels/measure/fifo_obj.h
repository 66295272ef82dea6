// The FIFO panel object: keeps the readings of the last FIFO read while
// other panels are shown, so the panel shows them again when it reopens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/panel.h"

class CFifoObj : public CPanel {
    Q_OBJECT

public:
    static constexpr uint32_t kReadLimit = 1000;  // readings taken by one read
    static constexpr uint32_t kEmulatedCount = 40;

    CFifoObj();
    ~CFifoObj() override;

    void Show() override;
    void ReleaseAtExit() override { ReleaseReadings(); }

    // Frees the readings; none are held afterwards.
    void ReleaseReadings();
    // Replaces the readings by a zeroed buffer of exactly count readings;
    // false, with none held, when the memory cannot be had.
    bool AllocateReadings(size_t count);
    // The emulated instrument's FIFO: reading i (from 1) is i x 1.01.
    bool FillEmulatedReadings();
    // Every reading of the last read, in FIFO order (not only those shown);
    // empty when none is held.
    std::vector<double> LastRead() const;

    // Sizes the empty buffer; throws std::bad_alloc when the memory cannot
    // be had. Tests put in one that fails.
    using Resizer = void (*)(std::vector<double>& readings, size_t count);
    static Resizer resizeReadings;

    int firstShown = 1;           // number of the reading in the grid's first cell, from 1
    uint32_t readCount = 0;       // readings held in fifoReadings
    uint32_t remainingCount = 0;  // left in the instrument's FIFO by the read limit
    int haveReadings = 0;         // 1 while fifoReadings holds a read's readings
    std::vector<double> fifoReadings;
};
