// What a configuration panel keeps of its channel selection while its dialog
// is closed, and the codes the selection sub-panel hands its owner.
#pragma once

#include <array>
#include <string>

// The sub-panel's entry mode; the values are those the owners store.
enum class ChanSelMode : int {
    MultipleChannels = 2,  // check boxes over one bank of eight
    ManualEntry = 3,       // a channel list typed by the operator
};

// One check state per check box position of the bank shown: +1 checked,
// -1 not. The state belongs to the position, not to a channel.
constexpr int kChanSelChecks = 8;
using ChanSelChecks = std::array<int, kChanSelChecks>;

// A notification from the sub-panel. 1..64 is a channel event: a channel was
// chosen, the code is its channel index + 1.
using ChanSelEvent = int;
constexpr ChanSelEvent EventNone = 0;  // the queue is empty; never queued
constexpr ChanSelEvent EventMultipleMode = -2;
constexpr ChanSelEvent EventEnter = -3;
constexpr ChanSelEvent EventManualMode = -4;

struct ChanSelState {
    int channelIndex = 0;  // 0..63; the bank shown is channelIndex / 8
    ChanSelMode mode = ChanSelMode::MultipleChannels;
    ChanSelChecks checks = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::string manualText;
};
