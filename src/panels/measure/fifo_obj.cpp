/*
 * Keeps the readings of a FIFO read in the panel object, so they live on when the dialog made by
 * Show is gone. Each fill goes through AllocateReadings, and the counters and haveReadings are set
 * once the values are in place. LastRead hands out a copy.
 */
#include "panels/measure/fifo_obj.h"

#include <algorithm>
#include <new>

#include "panels/measure/fifo_dlg.h"
#include "resources/string_table.h"

namespace {

constexpr int kTitleString = 70;

void ResizeReadings(std::vector<double>& readings, size_t count) { readings.resize(count); }

}  // namespace

CFifoObj::Resizer CFifoObj::resizeReadings = ResizeReadings;

CFifoObj::CFifoObj() : CPanel(LoadString(kTitleString)) {}

CFifoObj::~CFifoObj() = default;

void CFifoObj::Show() {
    auto* dlg = new CFifoDlg(this);
    // This panel leaves the main window's size as it is.
    ShowDialog(dlg);
    dlg->OnInitDialog();
}

void CFifoObj::ReleaseReadings() {
    // The swap gives the memory back; clear() would keep it as capacity.
    std::vector<double>().swap(fifoReadings);
    haveReadings = 0;
    readCount = 0;
}

bool CFifoObj::AllocateReadings(size_t count) {
    // The old buffer goes first, so a read never holds two.
    ReleaseReadings();
    try {
        resizeReadings(fifoReadings, count);
    } catch (const std::bad_alloc&) {
        ReleaseReadings();
        return false;
    }
    return true;
}

bool CFifoObj::FillEmulatedReadings() {
    if (!AllocateReadings(kEmulatedCount)) return false;
    // For i = 40 this stores 40.4 at index 39.
    for (uint32_t i = 1; i <= kEmulatedCount; ++i) fifoReadings[i - 1] = i * 1.01;
    readCount = kEmulatedCount;
    remainingCount = 0;
    firstShown = 1;
    haveReadings = 1;
    return true;
}

std::vector<double> CFifoObj::LastRead() const {
    if (!haveReadings) return {};
    // The smaller of the two counts keeps the end iterator inside the buffer.
    const size_t count = std::min<size_t>(readCount, fifoReadings.size());
    return std::vector<double>(fifoReadings.begin(), fifoReadings.begin() + count);
}
