// The program live for a panel test: the simulator behind our VISA and
// driver libraries, opened, and the live instrument over it handed to the
// program. Base is the application fixture the test builds on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instrument/drv_instr_obj.h"
#include "live_stack.h"

template <typename Base>
class LiveAppFixture : public Base {
protected:
    // simArguments go to the simulator after its port.
    void StartLive(const std::vector<std::string>& simArguments = {}) {
        stack = std::make_unique<LiveStack>(simArguments);
        ASSERT_TRUE(stack->Error().empty()) << stack->Error();
        const uint32_t session = stack->Open();
        ASSERT_NE(session, 0u);
        live = new CDrvInstrObj(session, stack->TakeLibrary());
        Base::StartWith(std::unique_ptr<CInstrObj>(live));
    }
    void TearDown() override {
        Base::TearDown();  // the program and its instrument go before the simulator
        stack.reset();
    }

    std::unique_ptr<LiveStack> stack;
    CDrvInstrObj* live = nullptr;  // owned by the program
};
