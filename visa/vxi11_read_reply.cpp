/*
 * Decodes a device_read reply field by field, stopping at the first failure.
 */
#include "vxi11_read_reply.h"

#include "vxi11.h"

bool_t DecodeVxi11ReadReply(XDR* xdrs, void* object, u_int) {
    if (xdrs->x_op == XDR_FREE) return TRUE;  // the buffer is the caller's
    auto* reply = static_cast<Vxi11ReadReply*>(object);
    // A null data would make xdr_bytes allocate.
    return xdr_Device_ErrorCode(xdrs, &reply->error) && xdr_long(xdrs, &reply->reason) &&
           xdr_bytes(xdrs, &reply->data, &reply->size, reply->room);
}
