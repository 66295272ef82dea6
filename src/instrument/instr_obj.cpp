#include "instrument/instr_obj.h"

#include <cstring>

#include "instrument/text_results.h"

namespace {

// Copies a fixed reply into a caller buffer of CInstrObj::kReplyBufferSize.
void CopyReply(char* buf, const char* text) {
    if (!buf) return;
    std::strncpy(buf, text, CInstrObj::kReplyBufferSize - 1);
    buf[CInstrObj::kReplyBufferSize - 1] = '\0';
}

}  // namespace

CInstrObj::CInstrObj() = default;
CInstrObj::~CInstrObj() = default;

void CInstrObj::GetInputFilterState(const char*, char* buf) { CopyReply(buf, "0"); }
void CInstrObj::GetOutputTtlTrig(int32_t, char* buf) { CopyReply(buf, "0"); }
void CInstrObj::GetOutputPolarity(const char*, char* buf) { CopyReply(buf, "NORM"); }
void CInstrObj::GetOutputType(const char*, char* buf) { CopyReply(buf, "PASS"); }
void CInstrObj::GetTtlTrigSource(char* buf) { CopyReply(buf, "TRIG"); }
void CInstrObj::GetInputPolarity(const char*, char* buf) { CopyReply(buf, "NORM"); }

const char* CInstrObj::GetAverageState() { return KeepTextResult(__func__, averageState); }

const char* CInstrObj::Calibrate() { return KeepTextResult(__func__, std::string()); }

const char* CInstrObj::GetScpType(int32_t) { return KeepTextResult(__func__, "Empty"); }

void CInstrObj::RevisionQuery(char* driverRevision, char* firmwareRevision) {
    CopyReply(driverRevision, "EMULATED");
    CopyReply(firmwareRevision, "EMULATED");
}

const char* CInstrObj::GetThresholdLevel(const char*) { return KeepTextResult(__func__, "Output"); }

int32_t CInstrObj::FindScp(int32_t channel) const {
    if (channel >= 100) channel -= 100;
    for (int32_t i = 0; i < kScpCount; ++i) {
        const ScpRecord& r = scpTable[i];
        const int32_t last = r.lastChannel < 0 ? r.firstChannel + 7 : r.lastChannel;
        if (r.firstChannel <= channel && channel <= last) return i;
    }
    return -1;
}
