// The settings of the eight channels of one SCP position, as the emulated
// instrument keeps them. Element j belongs to the position's first channel + j.
#pragma once

#include <cstdint>
#include <string>

struct EmulScpState {
    static constexpr int kChannels = 8;

    explicit EmulScpState(int32_t position);

    int32_t position;
    std::string gain[kChannels];
    std::string filterFrequency[kChannels];
    std::string outputVoltAmpl[kChannels];
    std::string inputLow[kChannels];
    int32_t currentAmpl[kChannels];   // 0: minimum, 1: any other
    int32_t currentState[kChannels];  // 0: on, 1: off
    std::string gageFactor[kChannels];
    std::string excitation[kChannels];
    std::string poissonRatio[kChannels];
    std::string resistanceRange[kChannels];
};
