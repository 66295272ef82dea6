// The configuration panels live: the real driver and VISA libraries against
// the simulated instrument on 127.0.0.1, and what the simulator logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "instrument/drv_instr_obj.h"
#include "live_stack.h"

class LiveConfigTest : public ConfigFixture {
protected:
    // simArguments: the simulator's options (the calibrations' times).
    void StartLive(const std::vector<std::string>& simArguments = {}) {
        stack = std::make_unique<LiveStack>(simArguments);
        ASSERT_TRUE(stack->Error().empty()) << stack->Error();
        const uint32_t session = stack->Open();
        ASSERT_NE(session, 0u);
        live = new CDrvInstrObj(session, stack->TakeLibrary());
        StartWith(std::unique_ptr<CInstrObj>(live));
    }
    void TearDown() override {
        ConfigFixture::TearDown();
        stack.reset();
    }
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

    std::unique_ptr<LiveStack> stack;
    CDrvInstrObj* live = nullptr;
};
