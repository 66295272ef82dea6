/*
 * Merges a client's own reply faults with those that clients have posted for everyone. The board
 * holds plain pointers to the posting clients, so a client takes itself off in its destructor, and
 * the board must outlive its clients.
 */
#include "reply_faults.h"

#include <algorithm>

ClientFaults::~ClientFaults() {
    if (!posted_) return;
    auto& posted = board_->posted_;
    posted.erase(std::remove(posted.begin(), posted.end(), this), posted.end());
}

ReplyFaults& ClientFaults::ForAll() {
    // Posting once keeps the list free of duplicates, however often faults are armed.
    if (!posted_) board_->posted_.push_back(this);
    posted_ = true;
    return all_;
}

int FaultBoard::DelayMs(const ClientFaults& client) const {
    int delay = client.own_.delayMs;
    // Delays do not add up: 50 ms and 200 ms give 200.
    for (const ClientFaults* other : posted_) delay = std::max(delay, other->all_.delayMs);
    return delay;
}

bool FaultBoard::Silent(const ClientFaults& client) const {
    if (client.own_.silent) return true;
    for (const ClientFaults* other : posted_)
        if (other->all_.silent) return true;
    return false;
}

ReplyFault FaultBoard::TakeFault(ClientFaults& client) {
    ReplyFault* next = &client.own_.next;
    // The pointer stays on the slot where the fault was found, so clearing it uses the fault up
    // for all clients.
    for (auto it = posted_.begin(); *next == ReplyFault::kNone && it != posted_.end(); ++it)
        next = &(*it)->all_.next;
    const ReplyFault fault = *next;
    *next = ReplyFault::kNone;
    return fault;
}
