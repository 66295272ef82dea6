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

// What a server of one program and version does with a record: dispatch the
// call (not the NULL procedure), send the reply already made (a refusal, or
// the NULL procedure's answer), or close the connection (no call).
enum class Admission { kDispatch, kAnswered, kGarbled };
Admission Admit(const std::string& record, uint32_t program, uint32_t version, RpcCall* call,
                std::string* reply);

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
// not decode. What decoding allocated goes with FreeArgs. lengthWord is the
// word of the arguments that gives the length of their variable-length
// part, -1 for none: the XDR routines allocate that length before they look
// for the bytes, so a length past the end of the record is refused first.
bool DecodeArgs(const std::string& record, const RpcCall& call, xdrproc_t proc, void* args,
                int lengthWord = -1);
void FreeArgs(xdrproc_t proc, void* args);
// A result in XDR.
std::string EncodeResult(xdrproc_t proc, void* result);

// Big-endian 32-bit words, for messages written by hand.
void Put32(std::string* out, uint32_t value);
