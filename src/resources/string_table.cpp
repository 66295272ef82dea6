/*
 * Maps resource numbers to the program's fixed texts. The table is filled on the first lookup and
 * is constant from then on, so lookups need no lock. Texts come back exactly as stored: filling in
 * the %d and %s places and splitting the lists at '#' is left to the caller.
 */
#include "resources/string_table.h"

#include <unordered_map>

namespace {

// The numbers have gaps, hence a map and not an array. Two entries with the same number would
// still compile, but only one would be kept. In the list texts each item ends with '#', the last
// one included: text 19 holds six items, and text 15 holds seven because it also has Timer.
// Changing a %d or %s in a text means changing the arguments of the code that formats it.
const std::unordered_map<int, std::string>& Table() {
    // Built once on first use; C++11 guarantees thread-safe initialisation of the static.
    static const std::unordered_map<int, std::string> table = {
        {3, "Self Test Passed."},
        {6, "Status Panel"},
        {7, "Main Panel"},
        {8, "Time Out !"},
        {9, "Instrument reports error: %s"},
        {12, "MARROWAY-KELTIC,K5830"},
        {14, "Trigger/Arm Panel"},
        {15, "TTLT#SCP#IMM#HOLD#Timer#EXT#BUS#"},
        {16, "Trig Source"},
        {17, "TTLT 0#TTLT 1#TTLT 2#TTLT 3#TTL T4#TTLT 5#TTLT 6#TTLT 7#"},
        {18, "Trig TTLT Src"},
        {19, "TTLT#SCP#IMM#HOLD#EXT#BUS#"},
        {20, "Arm Source"},
        {21, "Arm TTLT src"},
        {22, "SCP map"},
        {67, "Trevalk K5830 Remote Channel Multi-function DAC"},
        {68, "CVT for channels %d-%d:"},
        {70, "Fifo Data"},
        {71,
         "GetProcAddress Failure, kvd5830_32.dll is corrupt or file acess is failing.  "
         "FATAL.."},
        {72, "EMULATED"},
        {79,
         "Device is waiting for Trigger.  This device state is bogus and you may need to "
         "reset or use other panels to get the device into a known state (you may even need "
         "to power down)."},
        {88, "Trigger count is out of range!"},
        {89, "Trig timer value is out of range and cannot be set."},
        {117, "Base value out of range, must be 10 to 502."},
        {119, "INPUT/OUTPUT PANEL"},
        {120, "No channels have been selected.  Command not sent."},
        {121, "Sense Panel"},
        {122, "Sense Function"},
        {123, "Sense Panel"},
        {124, "Source Panel"},
        {125, "Algorithm Panel"},
        {126, "Could not open file."},
        {127, "This can take five or more minutes Continue?"},
        {128, "Cannot exit while in AutoUpdate mode.  Shutdown AutoUpdate then re-exit"},
        {130,
         "'kvd5830_32.dll' could not be loaded (does not exist or not installed correctly).  "
         "Soft Front Panel will execute in emulation mode."},
        {131,
         "'visa32.dll' could not be found, or is not installed.  Soft Front Panel will "
         "execute in emulation mode."},
        {132, "No 'Trevalk K5830' could be found.  Soft Front Panel executing in emulation mode."},
        {133, "Fifo elements %d through %d :"},
        {5006, "Trevalk K5830 Soft Front Panel"},
        {5007, "Fifo is empty."},
        {5008, "Read from Fifo:  %d"},
        {5009, "Remaining in Fifo:  %d  "},
        {59142, "Memory allocation failed."},
    };
    return table;
}

}  // namespace

const std::string& LoadString(int id) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    const auto& table = Table();
    auto it = table.find(id);
    // An unknown number such as 10 gives the empty text, not an error. Both results refer to
    // static strings, so a caller may keep the reference while the program runs.
    return it == table.end() ? empty : it->second;
}
