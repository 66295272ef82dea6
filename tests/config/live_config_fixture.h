// The configuration panels live: the real driver and VISA libraries against
// the simulated instrument on 127.0.0.1, and what the simulator logged.
#pragma once

#include <string>

#include "live_app_fixture.h"
#include "config_fixture.h"

class LiveConfigTest : public LiveAppFixture<ConfigFixture> {
protected:
    // Selects channels 100 and 101 in the shown panel.
    void SelectTwo() {
        ClickChannel(0);
        ClickChannel(1);
        Ticks();
    }
    // What the simulator logged since mark, once it has read everything sent
    // before: a command returns as soon as it is written, a query's reply
    // only after the earlier commands were read (and logged).
    size_t Mark() {
        live->GetOperCondition();
        return stack->LogLines().size();
    }
    Lines LoggedSince(size_t mark) {
        live->GetOperCondition();
        Lines lines;
        const Lines log = stack->LogLines();
        for (size_t i = mark; i < log.size(); ++i)
            if (log[i] != kSyncQuery) lines.push_back(log[i]);
        return lines;
    }
    static constexpr const char* kSyncQuery = "STAT:OPER:COND?";

    // The simulator took everything: its error queue is empty.
    void ExpectNoErrors() {
        int32_t code = -1;
        const char* text = live->ErrorQuery(code);
        EXPECT_EQ(code, 0) << (text ? text : "");
    }
};
