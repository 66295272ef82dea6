/*
 * Turns a channel number into an index of scpTable: 108 becomes 8, and the first record whose
 * range holds it wins.
 */
#include "instrument/instr_obj.h"

CInstrObj::CInstrObj() = default;
CInstrObj::~CInstrObj() = default;

int32_t CInstrObj::FindScp(int32_t channel) const {
    if (channel >= 100) channel -= 100;
    for (int32_t i = 0; i < kScpCount; ++i) {
        const ScpRecord& r = scpTable[i];
        const int32_t last = r.lastChannel < 0 ? r.firstChannel + 7 : r.lastChannel;
        if (r.firstChannel <= channel && channel <= last) return i;
    }
    return -1;
}
