/*
 * Gives every channel of a position the same starting settings, including minimum current
 * amplitude (0) with the current switched off (1).
 */
#include "instrument/emul_scp_state.h"

EmulScpState::EmulScpState(int32_t position) : position(position) {
    for (int j = 0; j < kChannels; ++j) {
        gain[j] = ".5";
        filterFrequency[j] = "15";
        outputVoltAmpl[j] = "0";
        inputLow[j] = "FLO";
        currentAmpl[j] = 0;
        currentState[j] = 1;
        gageFactor[j] = "2";
        excitation[j] = "3.9";
        poissonRatio[j] = ".3";
        resistanceRange[j] = "AUTO";
    }
}
