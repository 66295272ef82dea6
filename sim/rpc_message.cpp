/*
 * Reads call headers and builds replies as big-endian words, and runs XDR routines over arguments
 * and results. A server passes a record to Admit, which parses the header and either makes the
 * reply itself or leaves the call to the server. For a dispatched call, argsOffset leads
 * DecodeArgs to the arguments, and AcceptedReply puts the encoded result behind the reply header.
 * Lengths taken from a record are checked against its size before they are used.
 */
#include "rpc_message.h"

namespace {
constexpr uint32_t kCallType = 0, kReplyType = 1;
constexpr uint32_t kAccepted = 0, kDenied = 1;
constexpr uint32_t kRpcVersion = 2;
constexpr uint32_t kMaxAuthBytes = 400;

// Reads big-endian words from a record; every read checks the length.
class WordReader {
public:
    WordReader(const std::string& bytes, size_t at) : bytes_(bytes), at_(at) {}
    bool Get(uint32_t* value) {
        // The position is compared first because the subtraction is unsigned: a start past the end
        // would wrap to a huge remainder. DecodeArgs can ask for such a start.
        if (at_ > bytes_.size() || bytes_.size() - at_ < 4) return false;
        auto b = [&](size_t i) {
            return static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_ + i]));
        };
        *value = b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
        at_ += 4;
        return true;
    }
    // An opaque_auth: flavour, then at most 400 bytes padded to a word.
    bool SkipAuth() {
        uint32_t flavour = 0, length = 0;
        if (!Get(&flavour) || !Get(&length) || length > kMaxAuthBytes) return false;
        // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. The limit on length keeps
        // the sum from overflowing.
        const size_t padded = (length + 3u) & ~3u;
        if (bytes_.size() - at_ < padded) return false;
        at_ += padded;
        return true;
    }
    size_t At() const { return at_; }

private:
    const std::string& bytes_;
    size_t at_;
};

std::string ReplyHead(uint32_t xid, uint32_t replyStat) {
    std::string out;
    Put32(&out, xid);
    Put32(&out, kReplyType);
    Put32(&out, replyStat);
    return out;
}
}  // namespace

void Put32(std::string* out, uint32_t value) {
    // The cast keeps the low eight bits of each shift, so 0x01020304 is appended as the bytes 1,
    // 2, 3, 4.
    for (int shift = 24; shift >= 0; shift -= 8) *out += static_cast<char>(value >> shift);
}

CallHeader ParseCall(const std::string& record, RpcCall* call) {
    WordReader in(record, 0);
    uint32_t type = 0, rpcVersion = 0;
    // The xid comes first, so it is known for the reply when the RPC version turns out to be
    // wrong.
    if (!in.Get(&call->xid) || !in.Get(&type) || type != kCallType || !in.Get(&rpcVersion))
        return CallHeader::kGarbled;
    // Checked before the other fields, since their layout is defined for version 2 alone.
    if (rpcVersion != kRpcVersion) return CallHeader::kRpcMismatch;
    if (!in.Get(&call->program) || !in.Get(&call->version) || !in.Get(&call->procedure) ||
        !in.SkipAuth() || !in.SkipAuth())
        return CallHeader::kGarbled;
    call->argsOffset = in.At();
    return CallHeader::kCall;
}

Admission Admit(const std::string& record, uint32_t program, uint32_t version, RpcCall* call,
                std::string* reply) {
    switch (ParseCall(record, call)) {
        case CallHeader::kGarbled:
            return Admission::kGarbled;
        case CallHeader::kRpcMismatch:
            *reply = RpcMismatchReply(call->xid);
            return Admission::kAnswered;
        case CallHeader::kCall:
            break;
    }
    // The program is checked before the version, as a version means something only within its
    // program. Procedure 0 is answered here with an empty success, so a server's own dispatch does
    // not see it.
    if (call->program != program) {
        *reply = AcceptedReply(call->xid, kProgUnavail);
    } else if (call->version != version) {
        *reply = ProgMismatchReply(call->xid, version, version);
    } else if (call->procedure == 0) {
        *reply = AcceptedReply(call->xid, kSuccess);
    } else {
        return Admission::kDispatch;
    }
    return Admission::kAnswered;
}

// An accepted reply carries a null verifier before its status.
std::string AcceptedReply(uint32_t xid, AcceptStat stat, const std::string& body) {
    std::string out = ReplyHead(xid, kAccepted);
    // The flavour and a length of zero: the verifier has no body.
    Put32(&out, 0);  // AUTH_NONE
    Put32(&out, 0);
    Put32(&out, stat);
    return out + body;
}

std::string ProgMismatchReply(uint32_t xid, uint32_t low, uint32_t high) {
    std::string body;
    Put32(&body, low);
    Put32(&body, high);
    return AcceptedReply(xid, kProgMismatch, body);
}

std::string RpcMismatchReply(uint32_t xid) {
    std::string out = ReplyHead(xid, kDenied);
    Put32(&out, 0);  // RPC_MISMATCH
    // The lowest and the highest version supported, here both 2.
    Put32(&out, kRpcVersion);
    Put32(&out, kRpcVersion);
    return out;
}

// xdrmem reads a buffer it may not write to through a non-const pointer.
bool DecodeArgs(const std::string& record, const RpcCall& call, xdrproc_t proc, void* args,
                int lengthWord) {
    if (call.argsOffset > record.size()) return false;
    if (lengthWord >= 0) {
        // With arguments at byte 40 and lengthWord 2, the length is read from byte 48 and the data
        // must fit from byte 52 on. Padding is left to the XDR routine to check.
        WordReader in(record, call.argsOffset + 4 * static_cast<size_t>(lengthWord));
        uint32_t length = 0;
        if (!in.Get(&length) || length > record.size() - in.At()) return false;
    }
    XDR xdr;
    xdrmem_create(&xdr, const_cast<char*>(record.data()) + call.argsOffset,
                  static_cast<u_int>(record.size() - call.argsOffset), XDR_DECODE);
    const bool ok = proc(&xdr, args) != 0;
    xdr_destroy(&xdr);
    return ok;
}

void FreeArgs(xdrproc_t proc, void* args) { xdr_free(proc, static_cast<char*>(args)); }

std::string EncodeResult(xdrproc_t proc, void* result) {
    // Sized in advance because xdrmem writes into a fixed buffer and cannot grow it.
    std::string out(xdr_sizeof(proc, result), '\0');
    XDR xdr;
    xdrmem_create(&xdr, &out[0], static_cast<u_int>(out.size()), XDR_ENCODE);
    const bool ok = proc(&xdr, result) != 0;
    // Cut to the bytes really written; a failed encoding gives an empty string.
    out.resize(ok ? xdr_getpos(&xdr) : 0);
    xdr_destroy(&xdr);
    return out;
}
