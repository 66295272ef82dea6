/*
 * Picks the link for a row's transport: LineLink serves both raw sockets and the line protocol,
 * and an unknown transport falls back to the latter.
 */
#include "instr_link.h"

#include "line_link.h"
#include "vxi11_link.h"

std::unique_ptr<InstrLink> MakeInstrLink(const ResourceRow& row) {
    switch (row.transport) {
        case Transport::kSocket:
            return std::make_unique<LineLink>(row.host, row.port, true);
        case Transport::kVxi11:
            return std::make_unique<Vxi11Link>(row.host, row.port, row.device);
        case Transport::kLine:
        default:
            return std::make_unique<LineLink>(row.host, row.port, false);
    }
}
