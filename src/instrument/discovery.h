// Finding and opening the instrument at start-up: the VISA search, the
// choice among candidates, the driver session, or the fall-back to the
// emulated instrument. No toolkit here; the shell supplies the two things
// the operator sees (wait cursor, instrument choice) as callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "instrument/instr_codes.h"

class CInstrObj;

// What the connection step writes: the application's fields.
struct ConnectionTarget {
    std::unique_ptr<CInstrObj>& instrument;
    uint32_t& activeColour;  // panel colour layout, 0x00BBGGRR
    std::string& instrAddress;
    uint16_t& instrSlot;
};

// What the step asks of the user interface.
struct DiscoveryUi {
    // Shows (true) or ends (false) the wait cursor.
    std::function<void(bool)> waitCursor;
    // Lets the operator choose one candidate; nothing when cancelled.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> chooseInstrument;
};

enum class ConnectOutcome {
    AlreadyConnected,  // instrument was set; nothing done
    Live,              // a driver session is open
    Emulated,          // running on the emulated instrument
    Fatal,             // the driver library is unusable; the program must end
};

// Library names; the environment variables K5830_VISA_LIBRARY and
// K5830_DRIVER_LIBRARY may name other files.
constexpr const char* kVisaLibraryName = "libvisa.so";
constexpr const char* kDriverLibraryName = "libkvd5830_32.so";

constexpr uint32_t kLiveColour = 0x0000FF00;      // RGB(0, 255, 0)
constexpr uint32_t kEmulatedColour = 0x00404040;  // RGB(64, 64, 64)

// The command-line switches, searched for in the lower-cased command line.
struct SwitchSet {
    std::optional<std::string> address;  // "/a" or "-a": upper-cased address
    bool acceptAll = false;              // "/n" or "-n"
    bool resetOnOpen = false;            // "/r" or "-r"
};
SwitchSet ParseSwitches(const std::string& lowerCommandLine);

// The whole step. ConnectOutcome::AlreadyConnected only when target's
// instrument was already set.
ConnectOutcome ConnectInstrument(ConnectionTarget& target, const std::string& lowerCommandLine,
                                 const DiscoveryUi& ui);

// Makes the application run on the emulated instrument.
void UseEmulation(ConnectionTarget& target);

// The choice among the candidates without asking: the only one, or the only
// one naming "VXI"; nothing when the operator has to choose.
std::optional<std::string> ChooseWithoutAsking(const std::vector<std::string>& candidates,
                                               bool acceptAll);

// The address shown for a resource: upper case, cut before "::INSTR" when it
// starts at position 1 to 99.
std::string DisplayAddress(const std::string& resource);
