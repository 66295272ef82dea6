// The reply to a VXI-11 device_read, decoded straight into the caller's
// buffer: a reply with more data than the room left is refused instead of
// allocated.
#pragma once

#include <rpc/rpc.h>

struct Vxi11ReadReply {
    long error = 0;
    long reason = 0;
    char* data = nullptr;  // the caller's buffer, room bytes
    u_int size = 0;
    u_int room = 0;
};

// An xdrproc_t for Vxi11ReadReply; freeing leaves the buffer alone.
bool_t DecodeVxi11ReadReply(XDR* xdrs, void* reply, u_int);
