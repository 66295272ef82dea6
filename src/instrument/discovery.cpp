/*
 * Finds the instrument over VISA and opens it through the driver library, or sets up emulation
 * when a step fails. ConnectInstrument leads the way: it loads both libraries, takes the address
 * from the command line or searches for candidates, settles on one, records its slot and address,
 * and opens the driver session. The search opens each resource briefly and asks it what it is, on
 * several threads. One failure does not end in emulation: a driver session whose instrument object
 * cannot be built gives the outcome Fatal.
 */
#include "instrument/discovery.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>

#include "instrument/drv_instr_obj.h"
#include "instrument/emul_instr_obj.h"
#include "instrument/library_choice.h"
#include "kvd5830_driver.h"
#include "platform/message_box.h"
#include "platform/shared_library.h"
#include "resources/string_table.h"
#include "visa_api.h"

namespace {

constexpr int kMsgDriverCorrupt = 71;
constexpr int kMsgEmulated = 72;
constexpr int kMsgIdentityPrefix = 12;
constexpr int kMsgNoDriver = 130;
constexpr int kMsgNoVisa = 131;
constexpr int kMsgNotFound = 132;

constexpr uint16_t kManufacturerId = 4095;
constexpr uint16_t kModelCode = 965;
constexpr uint32_t kIdentityReplyLimit = 100;
constexpr int32_t kDriverTimeoutMs = 30000;
constexpr size_t kInstrSuffixLimit = 99;  // "::INSTR" counts only from position 1 to 99
constexpr size_t kMaxExaminers = 64;      // rows of a search examined at once

const char* const kSearchExpression = "?*INSTR";
const char* const kIdentityQuery = "*IDN?";

std::string ToUpper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool HasSwitch(const std::string& line, char letter) {
    const char slash[] = {'/', letter, 0}, dash[] = {'-', letter, 0};
    // The pair counts wherever it stands in the line, and the letter's case matters.
    return line.find(slash) != std::string::npos || line.find(dash) != std::string::npos;
}

// The VISA calls the search uses, bound from the loaded library.
struct VisaCalls {
    ViOpenDefaultRMFn openDefaultRM = nullptr;
    ViFindRsrcFn findRsrc = nullptr;
    ViFindNextFn findNext = nullptr;
    ViOpenFn open = nullptr;
    ViCloseFn close = nullptr;
    ViGetAttributeFn getAttribute = nullptr;
    ViWriteFn write = nullptr;
    ViReadFn read = nullptr;

    // Stops at the first call missing, which is named on standard error.
    bool Bind(const SharedLibrary& library) {
        // The cast takes its type from the member being filled, so each function gets its own
        // signature. The chain of && below gives the stop at the first failure.
        auto one = [&library](auto* call, const char* name) {
            *call = reinterpret_cast<std::remove_pointer_t<decltype(call)>>(
                RequiredFunction(library, "VISA", name));
            return *call != nullptr;
        };
        return one(&openDefaultRM, "viOpenDefaultRM") && one(&findRsrc, "viFindRsrc") &&
               one(&findNext, "viFindNext") && one(&open, "viOpen") && one(&close, "viClose") &&
               one(&getAttribute, "viGetAttribute") && one(&write, "viWrite") &&
               one(&read, "viRead");
    }

    // A 16-bit attribute. The value lands in a zeroed 8-byte buffer, so a
    // library that writes a wider value cannot overrun it.
    ViStatus Get16(ViSession session, ViAttr attribute, uint16_t& value) const {
        unsigned char buffer[8] = {};
        const ViStatus status = getAttribute(session, attribute, buffer);
        // The first two bytes are where a 16-bit value is written. After a failed call the value
        // is whatever the buffer holds, normally zero, so callers must check the status first.
        std::memcpy(&value, buffer, sizeof value);
        return status;
    }
};

bool IsOurInstrumentOnGpib(const VisaCalls& visa, ViSession session) {
    ViUInt32 written = 0, received = 0;
    const ViStatus writeStatus =
        visa.write(session, reinterpret_cast<const ViByte*>(kIdentityQuery),
                   static_cast<ViUInt32>(std::strlen(kIdentityQuery)), &written);
    ViByte reply[kIdentityReplyLimit + 1] = {};
    const ViStatus readStatus = visa.read(session, reply, kIdentityReplyLimit, &received);
    // Positive VISA codes are completions or warnings, such as a reply longer than the buffer, so
    // only negative ones count as failure.
    if (writeStatus < 0 || readStatus < 0) return false;
    // Only what was received counts: a short reply never matches.
    const std::string& prefix = LoadString(kMsgIdentityPrefix);
    // Keeps the comparison inside the reply buffer even if the library reports more bytes than
    // were asked for: a prefix longer than the capped count is refused before memcmp runs.
    received = std::min(received, kIdentityReplyLimit);
    return received >= prefix.size() && std::memcmp(reply, prefix.data(), prefix.size()) == 0;
}

bool IsOurInstrumentOnVxi(const VisaCalls& visa, ViSession session) {
    uint16_t manufacturer = 0, model = 0;
    // The model code is asked for only after the manufacturer was read, and a warning on either
    // read is enough to refuse.
    return visa.Get16(session, VI_ATTR_MANF_ID, manufacturer) == VI_SUCCESS &&
           visa.Get16(session, VI_ATTR_MODEL_CODE, model) == VI_SUCCESS &&
           manufacturer == kManufacturerId && model == kModelCode;
}

// Opens one resource, decides whether it qualifies and closes it again.
bool Qualifies(const VisaCalls& visa, ViSession manager, const char* resource, bool acceptAll) {
    ViSession session = 0;
    const ViStatus openStatus = visa.open(manager, resource, VI_NULL, VI_NULL, &session);
    if (openStatus < 0) return false;  // nothing was opened
    bool accepted = false;
    uint16_t interfaceType = 0;
    // A warning on open still opened a session: it is skipped, but closed.
    if (openStatus == VI_SUCCESS &&
        visa.Get16(session, VI_ATTR_INTF_TYPE, interfaceType) == VI_SUCCESS) {
        // With acceptAll a readable interface type is enough and no query is sent. Otherwise GPIB
        // devices are asked for their identity, VXI ones are judged by their attributes, and other
        // interfaces are refused.
        if (acceptAll)
            accepted = true;
        else if (interfaceType == VI_INTF_GPIB)
            accepted = IsOurInstrumentOnGpib(visa, session);
        else if (interfaceType == VI_INTF_VXI || interfaceType == VI_INTF_GPIB_VXI)
            accepted = IsOurInstrumentOnVxi(visa, session);
    }
    visa.close(session);
    return accepted;
}

// Examines every row at once, a few dozen threads at the most: a row whose
// instrument never answers costs one examination time-out, not one each.
std::vector<bool> ExamineAll(const VisaCalls& visa, ViSession manager,
                             const std::vector<std::string>& resources, bool acceptAll) {
    // Chars rather than bools: vector<bool> packs neighbours into shared words, and threads
    // writing different rows would then race. Each char is an object of its own.
    std::vector<char> accepted(resources.size(), 0);
    std::atomic<size_t> next{0};
    auto examine = [&] {
        // The atomic counter hands each index to one thread. A thread that finishes early takes
        // the next row, so 70 rows are shared by 64 examiners.
        for (size_t i; (i = next++) < resources.size();)
            accepted[i] = Qualifies(visa, manager, resources[i].c_str(), acceptAll);
    };
    std::vector<std::thread> examiners;
    const size_t threads = std::min(resources.size(), kMaxExaminers);
    // Starts at 1 because the calling thread examines too: five rows need four more threads. With
    // no rows none is started, and the call below returns at once.
    for (size_t t = 1; t < threads; ++t) examiners.emplace_back(examine);
    examine();
    // The threads use this function's locals by reference, so all must have ended before it
    // returns.
    for (std::thread& examiner : examiners) examiner.join();
    return std::vector<bool>(accepted.begin(), accepted.end());
}

std::vector<std::string> FindCandidates(const VisaCalls& visa, ViSession manager, bool acceptAll) {
    std::vector<std::string> resources;
    ViFindList list = 0;
    ViUInt32 count = 0;
    ViChar resource[VI_FIND_BUFLEN] = {};
    // A failed search, which includes one that matches nothing, gives an empty list and leaves no
    // find list to close.
    if (visa.findRsrc(manager, kSearchExpression, &list, &count, resource) < 0) return resources;
    for (ViUInt32 i = 0; i < count; ++i) {
        // viFindRsrc already delivered the first match, so viFindNext is needed only from the
        // second on. If it fails, the names found so far are still examined.
        if (i > 0) {
            std::memset(resource, 0, sizeof resource);
            if (visa.findNext(list, resource) < 0) break;
        }
        // Guarantees an end to the string even if the library filled the whole buffer.
        resource[VI_FIND_BUFLEN - 1] = 0;
        resources.emplace_back(resource);
    }
    // The names are copies by now, so the find list can go before the slower examination starts.
    visa.close(list);
    const std::vector<bool> accepted = ExamineAll(visa, manager, resources, acceptAll);
    // In the order of the search.
    std::vector<std::string> candidates;
    for (size_t i = 0; i < resources.size(); ++i) {
        if (!accepted[i]) continue;
        // The list grows ten entries at a time and has no fixed limit.
        if (candidates.size() == candidates.capacity()) candidates.reserve(candidates.size() + 10);
        candidates.push_back(std::move(resources[i]));
    }
    return candidates;
}

// Reads the slot and the display address of the chosen resource.
void RecordChoice(ConnectionTarget& target, const VisaCalls& visa, ViSession manager,
                  const std::string& resource) {
    target.instrSlot = kNoSlot;
    ViSession session = 0;
    const ViStatus openStatus = visa.open(manager, resource.c_str(), VI_NULL, VI_NULL, &session);
    // A warning is good enough here, unlike in the search. If the open or the attribute fails, the
    // slot stays kNoSlot, but the address is still recorded.
    if (openStatus >= 0) {
        uint16_t slot = 0;
        if (visa.Get16(session, VI_ATTR_SLOT, slot) == VI_SUCCESS) target.instrSlot = slot;
        visa.close(session);
    }
    target.instrAddress = DisplayAddress(resource);
}

// Opens the instrument through the driver library; emulation when the
// driver refuses or lacks its opening functions.
ConnectOutcome OpenDriverSession(ConnectionTarget& target, SharedLibrary driver,
                                 const std::string& resource, bool resetOnOpen) {
    auto init = reinterpret_cast<Kvd5830InitFn>(RequiredFunction(driver, "driver", "kvd5830_init"));
    auto timeOut =
        reinterpret_cast<Kvd5830TimeOutFn>(RequiredFunction(driver, "driver", "kvd5830_timeOut"));
    auto errorQueryDetect = reinterpret_cast<Kvd5830ErrorQueryDetectFn>(
        RequiredFunction(driver, "driver", "kvd5830_errorQueryDetect"));
    // Without them no session can be opened safely: run emulated.
    if (!init || !timeOut || !errorQueryDetect) {
        UseEmulation(target);
        return ConnectOutcome::Emulated;
    }
    uint32_t session = 0;
    // Any result other than zero counts as a refusal, warnings included.
    if (init(resource.c_str(), 0, resetOnOpen ? 1 : 0, &session) != 0) {
        UseEmulation(target);
        return ConnectOutcome::Emulated;
    }
    target.activeColour = kLiveColour;
    timeOut(session, kDriverTimeoutMs);
    errorQueryDetect(session, 1);
    try {
        // The library passes to the instrument object here, so the calls through the function
        // pointers looked up above have to come first.
        target.instrument = std::make_unique<CDrvInstrObj>(session, std::move(driver));
    } catch (const InstrFailure&) {
        ShowMessage(LoadString(kMsgDriverCorrupt));
        // The exception comes before the assignment, so target.instrument still holds nothing when
        // the caller sees Fatal.
        return ConnectOutcome::Fatal;
    }
    return ConnectOutcome::Live;
}

// Keeps the wait cursor up for the step and takes it down on every return.
class WaitCursor {
public:
    explicit WaitCursor(const DiscoveryUi& ui) : ui_(ui) {
        // A caller may leave the callback unset; the search then runs without a cursor change.
        if (ui_.waitCursor) ui_.waitCursor(true);
    }
    ~WaitCursor() {
        if (ui_.waitCursor) ui_.waitCursor(false);
    }

private:
    const DiscoveryUi& ui_;
};

ConnectOutcome Emulate(ConnectionTarget& target, int message) {
    // Zero stands for no message: the change to emulation is then silent.
    if (message) ShowMessage(LoadString(message));
    UseEmulation(target);
    return ConnectOutcome::Emulated;
}

}  // namespace

SwitchSet ParseSwitches(const std::string& line) {
    SwitchSet switches;
    switches.acceptAll = HasSwitch(line, 'n');
    switches.resetOnOpen = HasSwitch(line, 'r');
    size_t at = line.find("/a");
    const size_t dash = line.find("-a");
    // The earlier of the two spellings wins; when neither is present, at ends up as npos and the
    // address stays unset.
    if (at == std::string::npos || (dash != std::string::npos && dash < at)) at = dash;
    if (at != std::string::npos) {
        const size_t start = line.find_first_not_of(" \t", at + 2);
        std::string address;
        if (start != std::string::npos)
            address = line.substr(start, line.find_first_of(" \t", start) - start);
        switches.address = ToUpper(address);
    }
    return switches;
}

std::optional<std::string> ChooseWithoutAsking(const std::vector<std::string>& candidates,
                                               bool acceptAll) {
    // With acceptAll even a single candidate is left to the operator, since it was not checked to
    // be the right instrument.
    if (acceptAll || candidates.empty()) return std::nullopt;
    if (candidates.size() == 1) return candidates.front();
    const std::string* vxi = nullptr;
    int vxiCount = 0;
    for (const std::string& candidate : candidates) {
        if (candidate.find("VXI") != std::string::npos) {
            ++vxiCount;
            vxi = &candidate;
        }
    }
    // Among several, the only one with VXI in its name is preferred: of "GPIB0::9::INSTR" and
    // "VXI0::24::INSTR" the second is taken. With two such names, or none, the caller has to ask.
    if (vxiCount == 1) return *vxi;
    return std::nullopt;
}

std::string DisplayAddress(const std::string& resource) {
    std::string address = ToUpper(resource);
    const size_t at = address.find("::INSTR");
    // "gpib0::9::instr" is shown as "GPIB0::9". A name that begins with the suffix is kept whole,
    // since nothing would be left of it.
    if (at != std::string::npos && at >= 1 && at <= kInstrSuffixLimit) address.resize(at);
    return address;
}

void UseEmulation(ConnectionTarget& target) {
    // Sets all four fields together, so a slot or address recorded for a real instrument does not
    // remain beside the emulated one.
    target.instrSlot = kNoSlot;
    target.instrAddress = LoadString(kMsgEmulated);
    target.activeColour = kEmulatedColour;
    target.instrument = std::make_unique<CEmulInstrObj>();
}

ConnectOutcome ConnectInstrument(ConnectionTarget& target, const std::string& line,
                                 const DiscoveryUi& ui) {
    target.instrAddress = "?";
    if (target.instrument) return ConnectOutcome::AlreadyConnected;
    WaitCursor waitCursor(ui);

    // Must outlive the last call through visa, whose pointers lead into this library; as a local
    // it lasts until the return.
    SharedLibrary visaLibrary;
    if (!LoadVisaLibrary(visaLibrary)) return Emulate(target, kMsgNoVisa);
    SharedLibrary driver;
    // Loaded before the search, so a missing driver is reported without first waiting for
    // instruments to answer.
    if (!LoadDriverLibrary(driver)) return Emulate(target, kMsgNoDriver);
    VisaCalls visa;
    // A library without the calls the search needs is no usable VISA.
    if (!visa.Bind(visaLibrary)) return Emulate(target, kMsgNoVisa);
    ViSession manager = 0;
    // There is no manager session to close yet; the later returns each have to close it.
    if (visa.openDefaultRM(&manager) < 0) return Emulate(target, 0);

    const SwitchSet switches = ParseSwitches(line);
    std::string chosen;
    if (switches.address) {
        // An address from the command line is taken as given, without a search or an identity
        // check; the driver's own opening decides whether it works.
        chosen = *switches.address;
    } else {
        const std::vector<std::string> candidates =
            FindCandidates(visa, manager, switches.acceptAll);
        if (candidates.empty()) {
            visa.close(manager);
            return Emulate(target, kMsgNotFound);
        }
        std::optional<std::string> choice = ChooseWithoutAsking(candidates, switches.acceptAll);
        // An unset chooser and one that returns no choice are treated alike: emulation without a
        // message.
        if (!choice && ui.chooseInstrument) choice = ui.chooseInstrument(candidates);
        if (!choice) {
            visa.close(manager);
            return Emulate(target, 0);
        }
        chosen = *choice;
    }
    // Comes before the driver is opened, because a refusal there calls UseEmulation, which must
    // have the last word on slot and address.
    RecordChoice(target, visa, manager, chosen);
    const ConnectOutcome outcome =
        OpenDriverSession(target, std::move(driver), chosen, switches.resetOnOpen);
    // The search is over: its resource manager session and the library go.
    visa.close(manager);
    return outcome;
}
