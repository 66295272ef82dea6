// The one failure guard around instrument operations. A failed operation
// raises InstrFailure and leaves its status in the instrument; the guard
// reports that status and tells the caller, who puts its controls back into a
// safe state.
#pragma once

#include <utility>

#include "instrument/instr_obj.h"
#include "instrument/report_instr_status.h"

// Runs op() inside the guard; true when it completed. On InstrFailure it runs
// beforeReport(), then ReportInstrStatus(instrument->TakeLastStatus()), and
// gives false. beforeReport releases what the report's message boxes must not
// wait behind: a lock the reader needs, the mouse capture, the wait cursor.
template <typename Op, typename BeforeReport>
bool GuardedCall(CInstrObj* instrument, Op&& op, BeforeReport&& beforeReport) {
    try {
        std::forward<Op>(op)();
        return true;
    } catch (const InstrFailure&) {
        std::forward<BeforeReport>(beforeReport)();
        ReportInstrStatus(instrument->TakeLastStatus());
        return false;
    }
}

// The same with nothing to release before the report.
template <typename Op>
bool GuardedCall(CInstrObj* instrument, Op&& op) {
    return GuardedCall(instrument, std::forward<Op>(op), [] {});
}
