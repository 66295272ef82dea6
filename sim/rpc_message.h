// ONC RPC messages (version 2) as the simulator's servers read and answer
// them: the header of a call, the replies that accept or reject it, and the
// arguments and results in XDR through the routines rpcgen made.
#pragma once

#include <rpc/rpc.h>

#include <cstdint>
#include <string>

struct RpcCall {
    uint32_t xid = 0;
    uint32_t program = 0;
    uint32_t version = 0;
    uint32_t procedure = 0;
    size_t argsOffset = 0;  // where the arguments begin in the record
};

enum class CallHeader {
    kCall,         // a call of RPC version 2: *call is filled in
    kRpcMismatch,  // a call of another RPC version (xid is known): answer RpcMismatchReply
    kGarbled,      // no call: too short, a reply, or credentials past the record
};

CallHeader ParseCall(const std::string& record, RpcCall* call);

// Replies, without record marking. Accepted: a result (SUCCESS) or one of
// the refusals; rejected: the RPC version is not 2.
enum AcceptStat : uint32_t {
    kSuccess = 0,
    kProgUnavail = 1,
    kProgMismatch = 2,
    kProcUnavail = 3,
    kGarbageArgs = 4,
    kSystemErr = 5,
};
std::string AcceptedReply(uint32_t xid, AcceptStat stat, const std::string& body = {});
std::string ProgMismatchReply(uint32_t xid, uint32_t low, uint32_t high);
std::string RpcMismatchReply(uint32_t xid);

// Decodes the arguments behind the header into *args; false when they do
// not decode. What decoding allocated goes with FreeArgs.
bool DecodeArgs(const std::string& record, const RpcCall& call, xdrproc_t proc, void* args);
void FreeArgs(xdrproc_t proc, void* args);
// A result in XDR.
std::string EncodeResult(xdrproc_t proc, void* result);

// Big-endian 32-bit words, for messages written by hand.
void Put32(std::string* out, uint32_t value);
