// The faults a client arms for tests with "SIM:DELay", "SIM:SILent" and
// "SIM:REPLy" (only when the simulator runs with --faults): on its own
// replies, or with ",ALL" on the replies of every client. They live with the
// client that armed them and go when it closes, so no fault outlives its
// test and no client breaks another's replies unasked.
#pragma once

#include <vector>

// What a reply turns into, used once.
enum class ReplyFault {
    kNone,
    kDrop,     // the connection closes in its place
    kGarbage,  // a line of bytes no query expects
    kLong,     // a line of kLongReplyBytes
    kEndless,  // bytes that keep coming, never a newline, until a device clear
};

struct ReplyFaults {
    int delayMs = 0;  // every reply waits this long
    bool silent = false;
    ReplyFault next = ReplyFault::kNone;  // the next reply
};

class FaultBoard;

// One client's faults: its own, and those it armed for every client.
class ClientFaults {
public:
    explicit ClientFaults(FaultBoard* board) : board_(board) {}
    ~ClientFaults();
    ClientFaults(const ClientFaults&) = delete;
    ClientFaults& operator=(const ClientFaults&) = delete;

    ReplyFaults& Own() { return own_; }
    // The faults it arms for every client (the board then consults them).
    ReplyFaults& ForAll();

private:
    friend class FaultBoard;
    FaultBoard* board_;
    ReplyFaults own_, all_;
    bool posted_ = false;
};

// The faults of the clients that armed one for every client, consulted for
// each reply.
class FaultBoard {
public:
    // How long a reply to client waits beside the instrument's own time,
    // and whether it is kept back.
    int DelayMs(const ClientFaults& client) const;
    bool Silent(const ClientFaults& client) const;
    // The fault the client's next reply turns into, taken: its own first,
    // else the first armed for every client.
    ReplyFault TakeFault(ClientFaults& client);

private:
    friend class ClientFaults;
    std::vector<ClientFaults*> posted_;  // in the order they were armed
};
