#include "instr_link.h"

#include "line_link.h"

std::unique_ptr<InstrLink> MakeInstrLink(const ResourceRow& row) {
    switch (row.transport) {
        case Transport::kSocket:
            return std::make_unique<LineLink>(row.host, row.port, true);
        case Transport::kLine:
        default:
            return std::make_unique<LineLink>(row.host, row.port, false);
    }
}
