// The transport under an instrument session: one connection to one
// instrument, whatever carries it. A session holds one link and calls it with
// its own locks held (a read under the read lock, a write under the write
// lock, a clear and a new connection under both); only Cancel comes from
// another thread without them.
#pragma once

#include <memory>

#include "resource_table.h"
#include "visa_api.h"

// The session's attributes that shape one read or write.
struct LinkIo {
    int timeoutMs = 2000;  // bounds the whole call; < 0 waits for ever
    unsigned char termChar = '\n';
    bool termCharEnabled = false;  // a read ends at termChar (VI_SUCCESS_TERM_CHAR)
    bool sendEnd = true;           // a write ends its message (END on its last byte)
    bool suppressEnd = false;      // END no longer ends a read
};

class InstrLink {
public:
    virtual ~InstrLink() = default;

    // Makes the connection, again after a drop; nothing of an earlier one is
    // kept. VI_ERROR_RSRC_NFOUND when the instrument cannot be reached.
    virtual ViStatus Open(int timeoutMs) = 0;
    // True once the peer went away: every call but
    // Open fails with VI_ERROR_CONN_LOST until the session opens it again.
    virtual bool Dropped() const = 0;
    virtual ViStatus Write(const ViByte* data, ViUInt32 count, const LinkIo& io) = 0;
    // Reads until END, the termination character or count bytes: VI_SUCCESS,
    // VI_SUCCESS_TERM_CHAR or VI_SUCCESS_MAX_CNT; *got holds the bytes read
    // also when the read fails.
    virtual ViStatus Read(ViByte* buffer, ViUInt32 count, const LinkIo& io, ViUInt32* got) = 0;
    // Clears the instrument's input and output and whatever the link holds of
    // them; ends a cancel. No reply from before the clear is read after it.
    virtual ViStatus Clear(int timeoutMs) = 0;
    virtual ViStatus ReadStatusByte(ViUInt16* statusByte, int timeoutMs) = 0;
    // From any thread, at once: a read or write in progress gives up with
    // VI_ERROR_ABORT, as does every one after it until the next Clear.
    virtual void Cancel() = 0;
    virtual void Close() = 0;
};

// The link that reaches row's instrument, by the row's transport.
std::unique_ptr<InstrLink> MakeInstrLink(const ResourceRow& row);
