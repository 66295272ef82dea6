// Finding and opening the instrument against the scripted VISA library and
// the recording driver library, both loaded by the program with dlopen.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "instrument/discovery.h"
#include "instrument/drv_instr_obj.h"
#include "instrument/emul_instr_obj.h"
#include "platform/message_box.h"
#include "recording_driver.h"
#include "tests/app/scripted_visa.h"

namespace {

// Expected texts are compared character for character, double spaces and spelling included, so a
// change to the program's wording must be made here too.
const char* const kNoVisa =
    "'visa32.dll' could not be found, or is not installed.  Soft Front Panel will execute in "
    "emulation mode.";
const char* const kNoDriver =
    "'kvd5830_32.dll' could not be loaded (does not exist or not installed correctly).  Soft "
    "Front Panel will execute in emulation mode.";
const char* const kNotFound =
    "No 'Trevalk K5830' could be found.  Soft Front Panel executing in emulation mode.";
const char* const kCorrupt =
    "GetProcAddress Failure, kvd5830_32.dll is corrupt or file acess is failing.  FATAL..";
// Twenty-one characters. A GPIB reply qualifies by beginning with all of them: more fields may
// follow, but a reply one character short, ending in K583, is refused.
const char* const kPrefix = "MARROWAY-KELTIC,K5830";

// VISA interface types, returned by the scripted library when the search asks what kind of
// interface a resource sits on.
constexpr uint16_t kGpib = 1, kVxi = 2, kGpibVxi = 3, kTcpip = 6;
// As an int32_t this is positive, so a test for negative status would let it pass. The search is
// expected to skip such a resource: here only a plain 0 counts as opened.
constexpr int32_t kOpenWarning = 0x3FFF007D;  // a success code with a warning
// The literal does not fit a signed 32-bit integer, hence the unsigned suffix and the cast. The
// result is negative, which is how VISA marks an error.
constexpr int32_t kFail = static_cast<int32_t>(0xBFFF0011u);

// getline drops the line ends, and a final newline adds no empty entry: "a\nb\n" gives two lines
// and empty text gives none. Comparing the whole vector therefore also catches unexpected extra
// output.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opens the fixture library a second time to reach its control functions;
// dlopen hands back the copy the program loads.
class Library {
public:
    // The handle stays null when the library cannot be loaded, so it has to be checked before the
    // first Get. While it is held, the library stays loaded with its recordings, even after the
    // program has closed its own handle.
    explicit Library(const char* path) : handle(dlopen(path, RTLD_NOW)) {}
    ~Library() {
        if (handle) dlclose(handle);
    }
    // Fn must be the pointer type of the exported function, since the cast checks nothing. An
    // unknown name gives a null pointer, which must not be called.
    template <typename Fn>
    Fn Get(const char* name) const {
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
    // Public because tests check it for null and one looks up a variable through it directly.
    void* handle;
};

// One row for the scripted search. The defaults describe a VXI instrument that qualifies (maker
// 4095, model 965, both statuses 0), so a test case spells out only what makes its row different.
struct Resource {
    // The parameters share the names of the members: in each initializer the outer name is the
    // member and the one in brackets is the parameter.
    Resource(std::string name, uint16_t type, uint16_t manufacturer = 4095, uint16_t model = 965,
             int16_t slot = 0, std::string idn = "", int32_t openStatus = 0, int32_t intfStatus = 0)
        : name(std::move(name)),
          type(type),
          manufacturer(manufacturer),
          model(model),
          slot(slot),
          idn(std::move(idn)),
          openStatus(openStatus),
          intfStatus(intfStatus) {}
    std::string name;
    uint16_t type;
    uint16_t manufacturer;
    uint16_t model;
    int16_t slot;
    // The scripted reply to the identity query. It matters for GPIB rows, since VXI rows are
    // judged by maker and model.
    std::string idn;
    // Status the scripted library gives when this resource is opened.
    int32_t openStatus;
    // Status given when the interface type is read. With a failure here the row is skipped
    // although it opened.
    int32_t intfStatus;
};

// A copy of all that a connection attempt left behind. The instrument and the variables it filled
// are local to Connect and gone when it returns, so their state is taken over by value.
struct Outcome {
    ConnectOutcome result;
    std::string address;
    uint16_t slot;
    uint32_t colour;
    bool live;
    std::vector<std::string> messages;
    std::optional<std::vector<std::string>> asked;  // the list the operator saw
};

// SetUp points the program at the two test libraries through the environment and catches its
// message boxes. A test then scripts resources with Add, runs Connect, and judges the returned
// Outcome together with what the libraries recorded. Both sides share the libraries' state,
// because the fixture's handles and the program's refer to the same loaded copies.
class DiscoveryTest : public ::testing::Test {
protected:
    // The handles are asserted first, since the reset functions are looked up through them.
    // Scripts and recordings live in the libraries and not in the fixture, so both are reset
    // before each test.
    void SetUp() override {
        ASSERT_NE(visa.handle, nullptr) << dlerror();
        ASSERT_NE(driver.handle, nullptr) << dlerror();
        visa.Get<SvResetFn>("sv_reset")();
        driver.Get<RecResetFn>("rec_reset")();
        setenv("K5830_VISA_LIBRARY", SCRIPTED_VISA_PATH, 1);
        setenv("K5830_DRIVER_LIBRARY", REC_DRIVER_PATH, 1);
        // Messages are collected and answered with Ok at once, so no box waits for an operator.
        // The handler captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        previous = SetMessageHandler([this](const std::string& text, MsgButtons) {
            messages.push_back(text);
            return MsgAnswer::Ok;
        });
    }
    // Puts back the earlier handler while the fixture still exists, and removes the variables so
    // that paths set by one test, including overrides made in its body, do not reach the next.
    void TearDown() override {
        SetMessageHandler(previous);
        unsetenv("K5830_VISA_LIBRARY");
        unsetenv("K5830_DRIVER_LIBRARY");
    }

    // Rows are found in the order they are added. The scripted library takes its arguments in
    // another order than Resource: each status stands next to the step it belongs to, openStatus
    // before the type and intfStatus after it.
    void Add(const Resource& r) {
        visa.Get<SvAddResourceFn>("sv_add_resource")(r.name.c_str(), r.openStatus, r.type,
                                                     r.intfStatus, r.manufacturer, r.model, r.slot,
                                                     r.idn.c_str());
    }

    // Runs the step; choice is what the operator picks if asked (none: Cancel).
    Outcome Connect(const std::string& commandLine, std::optional<size_t> choice = 0) {
        // The target refers to these locals, so what ConnectInstrument writes can be read from
        // them afterwards. The empty pointer means that nothing is connected yet.
        std::unique_ptr<CInstrObj> instrument;
        uint32_t colour = 0;
        std::string address;
        uint16_t slot = 0;
        ConnectionTarget target{instrument, colour, address, slot};
        Outcome outcome{};
        DiscoveryUi ui;
        // Each switching on adds one and each switching off takes one away, so 0 at the end proves
        // that the calls were paired on whichever path the step took, cancelled and failed ones
        // included.
        int cursorDepth = 0;
        ui.waitCursor = [&](bool on) { cursorDepth += on ? 1 : -1; };
        // Storing the list also records that the question was put at all: asked stays empty if the
        // program never calls this. With the default choice of 0 the first entry is picked, and
        // at() throws if a test names an entry that was not offered.
        ui.chooseInstrument = [&](const std::vector<std::string>& list) {
            outcome.asked = list;
            return choice ? std::optional<std::string>(list.at(*choice)) : std::nullopt;
        };
        outcome.result = ConnectInstrument(target, commandLine, ui);
        EXPECT_EQ(cursorDepth, 0) << "the wait cursor outlived the step";
        outcome.address = address;
        outcome.slot = slot;
        outcome.colour = colour;
        // Found from the object's real type, independently of the result code, so that the two can
        // be checked against each other.
        outcome.live = dynamic_cast<CDrvInstrObj*>(instrument.get()) != nullptr;
        // These two endings promise no new instrument. After the others there must be one, and it
        // must be either the driver's or the emulated one.
        if (outcome.result != ConnectOutcome::Fatal &&
            outcome.result != ConnectOutcome::AlreadyConnected) {
            EXPECT_TRUE(instrument) << "every ending leaves an instrument";
            EXPECT_EQ(outcome.live, dynamic_cast<CEmulInstrObj*>(instrument.get()) == nullptr);
        }
        // The list grows over the whole test, so a test that calls Connect repeatedly clears
        // messages between its cases.
        outcome.messages = messages;
        // Everything the search opened has been closed again, each once.
        EXPECT_EQ(visa.Get<SvOpenObjectsFn>("sv_open_objects")(), 0);
        // Checked while a live instrument still exists: its session runs through the driver
        // library, so even then the search may leave no VISA object open.
        EXPECT_EQ(visa.Get<SvBadClosesFn>("sv_bad_closes")(), 0);
        return outcome;
    }

    // The driver calls recorded, in order.
    std::vector<std::string> DriverCalls() const {
        std::vector<std::string> calls;
        const int32_t n = driver.Get<RecCallCountFn>("rec_call_count")();
        for (int32_t i = 0; i < n; ++i) calls.push_back(driver.Get<RecCallFn>("rec_call")(i));
        return calls;
    }
    // Returns the first recorded call that starts with "init ", or an empty string if the driver
    // was never asked to open anything. rfind limited to position 0 is a test for the beginning.
    // The text holds the resource and two numbers, the last being 1 when a reset was asked for.
    std::string InitCall() const {
        for (const std::string& call : DriverCalls())
            if (call.rfind("init ", 0) == 0) return call;
        return "";
    }

    // Members are built before SetUp and destroyed after TearDown, so the libraries stay loaded
    // for the whole test.
    Library visa{SCRIPTED_VISA_PATH};
    Library driver{REC_DRIVER_PATH};
    std::vector<std::string> messages;
    MessageHandler previous;
};

// The plain path: a single candidate is opened at once, its scripted slot of 24 is handed on, and
// the shown address loses its "::INSTR" ending while init gets the full name.
TEST_F(DiscoveryTest, OneVxiInstrumentOpensWithoutAsking) {
    Add({"VXI0::24::INSTR", kVxi, 4095, 965, 24});
    const Outcome o = Connect("");
    EXPECT_EQ(o.result, ConnectOutcome::Live);
    EXPECT_TRUE(o.live);
    EXPECT_FALSE(o.asked);
    EXPECT_TRUE(o.messages.empty());
    EXPECT_EQ(o.address, "VXI0::24");
    EXPECT_EQ(o.slot, 24);
    EXPECT_EQ(o.colour, kLiveColour);
    EXPECT_EQ(InitCall(), "init VXI0::24::INSTR 0 0");
    const std::vector<std::string> calls = DriverCalls();
    // The time-out and the error query setting must be among the driver calls. Their position is
    // left open.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "timeOut 30000"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "errorQueryDetect 1"), calls.end());
}

// Which resources qualify, and which one is chosen.
TEST_F(DiscoveryTest, CandidatesAndChoice) {
    // Each case scripts its own resources and compares the list offered, the resource opened and
    // the messages.
    struct Case {
        const char* what;
        std::vector<Resource> resources;
        std::string commandLine;
        std::optional<std::vector<std::string>> asked;  // none: no dialog
        std::string opened;                             // init's resource; empty: emulated
        std::vector<std::string> messages;
    };
    const std::string longIdn = std::string(kPrefix) + ",0,A.01.02";
    // More candidates than any fixed table would hold, in the order found.
    std::vector<Resource> many;
    // Serves as the expected list, and its first entry as the expected resource, because Connect
    // picks entry 0.
    std::vector<std::string> manyNames;
    for (int i = 0; i < 25; ++i) {
        manyNames.push_back("VXI0::" + std::to_string(i + 1) + "::INSTR");
        many.emplace_back(manyNames.back(), kVxi);
    }
    // In the case of skipped rows each of the six fails for one reason alone: maker 4094, model
    // 964, a TCPIP interface, a failed open, an open with a warning, an unreadable type. If one
    // were wrongly accepted it would be the only candidate and open without a dialog, so the
    // expected emulation would fail.
    const std::vector<Case> cases = {
        {"25 instruments: every one is listed, in order", many, "", manyNames, manyNames[0], {}},
        {"VXI preferred over GPIB",
         {{"GPIB0::9::INSTR", kGpib, 0, 0, 0, longIdn}, {"VXI0::24::INSTR", kVxi}},
         "",
         std::nullopt,
         "VXI0::24::INSTR",
         {}},
        {"GPIB-VXI counts as VXI by its attributes",
         {{"GPIB-VXI0::16::INSTR", kGpibVxi}},
         "",
         std::nullopt,
         "GPIB-VXI0::16::INSTR",
         {}},
        {"GPIB reply with the prefix and more fields qualifies",
         {{"GPIB0::9::INSTR", kGpib, 0, 0, 0, longIdn}},
         "",
         std::nullopt,
         "GPIB0::9::INSTR",
         {}},
        {"GPIB reply shorter than the prefix does not",
         {{"GPIB0::9::INSTR", kGpib, 0, 0, 0, "MARROWAY-KELTIC,K583"}},
         "",
         std::nullopt,
         "",
         {kNotFound}},
        {"prefix compared case-sensitively",
         {{"GPIB0::9::INSTR", kGpib, 0, 0, 0, "marroway-keltic,k5830,0"}},
         "",
         std::nullopt,
         "",
         {kNotFound}},
        {"wrong maker or model, other interfaces, failed open or type are skipped",
         {{"VXI0::1::INSTR", kVxi, 4094, 965},
          {"VXI0::2::INSTR", kVxi, 4095, 964},
          {"TCPIP0::h::inst0::INSTR", kTcpip},
          {"VXI0::3::INSTR", kVxi, 4095, 965, 3, "", kFail},
          {"VXI0::4::INSTR", kVxi, 4095, 965, 4, "", kOpenWarning},
          {"VXI0::5::INSTR", kVxi, 4095, 965, 5, "", 0, kFail}},
         "",
         std::nullopt,
         "",
         {kNotFound}},
        {"two VXI instruments: the operator chooses",
         {{"VXI0::24::INSTR", kVxi}, {"VXI0::32::INSTR", kVxi}},
         "",
         std::vector<std::string>{"VXI0::24::INSTR", "VXI0::32::INSTR"},
         "VXI0::24::INSTR",
         {}},
        {"/n with a single resource still asks",
         {{"VXI0::24::INSTR", kVxi}},
         "/n",
         std::vector<std::string>{"VXI0::24::INSTR"},
         "VXI0::24::INSTR",
         {}},
        {"-n accepts without the identity checks",
         {{"GPIB0::3::INSTR", kGpib, 0, 0, 0, "OTHER"}, {"ASRL1::INSTR", kTcpip}},
         "-n",
         std::vector<std::string>{"GPIB0::3::INSTR", "ASRL1::INSTR"},
         "GPIB0::3::INSTR",
         {}},
        {"nothing found", {}, "", std::nullopt, "", {kNotFound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp ran only once for the whole table, so each case has to drop the rows, driver calls
        // and messages of the one before.
        visa.Get<SvResetFn>("sv_reset")();
        driver.Get<RecResetFn>("rec_reset")();
        messages.clear();
        for (const Resource& r : c.resources) Add(r);
        const Outcome o = Connect(c.commandLine);
        EXPECT_EQ(o.asked, c.asked);
        EXPECT_EQ(o.messages, c.messages);
        // An empty name also requires that init was never called, not just that the program ended
        // in emulation.
        if (c.opened.empty()) {
            EXPECT_EQ(o.result, ConnectOutcome::Emulated);
            EXPECT_EQ(o.address, "EMULATED");
            EXPECT_EQ(o.slot, kNoSlot);
            EXPECT_EQ(o.colour, kEmulatedColour);
            EXPECT_EQ(InitCall(), "");
        } else {
            EXPECT_EQ(o.result, ConnectOutcome::Live);
            EXPECT_EQ(InitCall(), "init " + c.opened + " 0 0");
        }
    }
    // Sees only what the last case left after its own reset. That case has no resources, so
    // nothing was queried. A case with a GPIB row and no switch placed after it would leave
    // "*IDN?" here.
    EXPECT_EQ(std::string(visa.Get<SvLastWriteFn>("sv_last_write")()), "");
}

// The scripted library keeps the last text written, so the comparison shows that no line end or
// other terminator follows the query.
TEST_F(DiscoveryTest, GpibIdentityQueryIsFiveCharacters) {
    Add({"GPIB0::9::INSTR", kGpib, 0, 0, 0, std::string(kPrefix) + ",1"});
    Connect("");
    EXPECT_EQ(std::string(visa.Get<SvLastWriteFn>("sv_last_write")()), "*IDN?");
}

// The row is scripted although no search may run: the named address is opened directly, and that
// is where slot 24 comes from. A find count of 0 proves that the search was skipped.
TEST_F(DiscoveryTest, AddressSwitchSkipsTheSearch) {
    Add({"VXI0::24::INSTR", kVxi, 4095, 965, 24});
    // The whole line arrives lower-cased; the address is upper-cased again.
    const Outcome o = Connect("/a vxi0::24::instr");
    EXPECT_EQ(o.result, ConnectOutcome::Live);
    EXPECT_EQ(visa.Get<SvFindCountFn>("sv_find_count")(), 0);
    EXPECT_EQ(InitCall(), "init VXI0::24::INSTR 0 0");
    EXPECT_EQ(o.address, "VXI0::24");
    EXPECT_EQ(o.slot, 24);
}

// No resource is scripted, so the slot cannot be read and stays kNoSlot, yet init is still tried
// with the address. The line also shows that several spaces may precede the address, that it ends
// at the next space, and that the unknown -x is ignored.
TEST_F(DiscoveryTest, AddressThatCannotBeOpenedStillReachesTheDriver) {
    const Outcome o = Connect("-a   gpib0::7::instr -x");
    EXPECT_EQ(InitCall(), "init GPIB0::7::INSTR 0 0");
    EXPECT_EQ(o.slot, kNoSlot);
    EXPECT_EQ(o.address, "GPIB0::7");
}

// The switch is tried alone, after an unknown switch and after an address, with both leading
// characters.
TEST_F(DiscoveryTest, ResetSwitchAnywhereAsksTheDriverToReset) {
    for (const char* line : {"-r", "/x -r", "/a vxi0::24::instr /r"}) {
        SCOPED_TRACE(line);
        visa.Get<SvResetFn>("sv_reset")();
        // InitCall returns the first init recorded, so without this reset the later lines would be
        // judged by the call of the first.
        driver.Get<RecResetFn>("rec_reset")();
        Add({"VXI0::24::INSTR", kVxi});
        Connect(line);
        EXPECT_EQ(InitCall(), "init VXI0::24::INSTR 0 1");
    }
}

// Uses the partial driver library because the fixture itself holds the recording one open, which
// would make a check for "not loaded" impossible.
TEST_F(DiscoveryTest, VisaAbsentNeverLoadsTheDriver) {
    setenv("K5830_VISA_LIBRARY", "/nonexistent/libvisa.so", 1);
    setenv("K5830_DRIVER_LIBRARY", REC_DRIVER_PARTIAL_PATH, 1);
    // RTLD_NOLOAD returns a handle only for a library that is already loaded and never loads it.
    // Null is required beforehand too, or the same check at the end would prove nothing about this
    // attempt.
    ASSERT_EQ(dlopen(REC_DRIVER_PARTIAL_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    testing::internal::CaptureStderr();
    const Outcome o = Connect("");
    EXPECT_EQ(
        Lines(testing::internal::GetCapturedStderr()),
        std::vector<std::string>{"k5830-sfp: cannot load VISA library /nonexistent/libvisa.so: "
                                 "/nonexistent/libvisa.so: cannot open shared object file: "
                                 "No such file or directory"});
    EXPECT_EQ(o.result, ConnectOutcome::Emulated);
    EXPECT_EQ(o.messages, std::vector<std::string>{kNoVisa});
    EXPECT_EQ(dlopen(REC_DRIVER_PARTIAL_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// The driver library stands in as a file that loads but exports no VISA calls. The first line of
// output reports the successful load, the second the first call looked up and not found. The
// operator gets the same message as when the library is absent.
TEST_F(DiscoveryTest, ALibraryWithoutTheVisaCallsIsNamedWithTheFirstItLacks) {
    setenv("K5830_VISA_LIBRARY", REC_DRIVER_PATH, 1);
    testing::internal::CaptureStderr();
    const Outcome o = Connect("");
    // Hides the fixture's member of the same name; from here on visa is the path.
    const std::string visa = REC_DRIVER_PATH;
    EXPECT_EQ(Lines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{
                  "k5830-sfp: VISA library " + visa + " (named by K5830_VISA_LIBRARY)",
                  "k5830-sfp: VISA library " + visa + " lacks viOpenDefaultRM"}));
    EXPECT_EQ(o.result, ConnectOutcome::Emulated);
    EXPECT_EQ(o.messages, std::vector<std::string>{kNoVisa});
}

// A missing driver library and a missing driver function are reported in a message. A missing
// resource manager, a cancelled choice and a refused session end in emulation without one. Only
// the missing function is fatal.
TEST_F(DiscoveryTest, QuietAndLoudFallbacks) {
    struct Case {
        const char* what;
        const char* driverPath;
        int32_t managerStatus;
        std::optional<size_t> choice;
        // Only null or not null is looked at; the status that gets scripted is kFail whatever the
        // text.
        const char* initStatus;  // scripted init status; null: success
        std::vector<std::string> messages;
        ConnectOutcome result;
        std::vector<std::string> said;  // on standard error after the VISA library's line
    };
    // Has to outlive the table, because the first case keeps a pointer into this string.
    const std::string noDriver = "/nonexistent/libkvd5830_32.so";
    const std::vector<Case> cases = {
        {"no driver library",
         noDriver.c_str(),
         0,
         0,
         nullptr,
         {kNoDriver},
         ConnectOutcome::Emulated,
         {"k5830-sfp: cannot load driver library " + noDriver + ": " + noDriver +
          ": cannot open shared object file: No such file or directory"}},
        {"no resource manager",
         REC_DRIVER_PATH,
         kFail,
         0,
         nullptr,
         {},
         ConnectOutcome::Emulated,
         {}},
        {"selection cancelled",
         REC_DRIVER_PATH,
         0,
         std::nullopt,
         nullptr,
         {},
         ConnectOutcome::Emulated,
         {}},
        {"driver refuses the session",
         REC_DRIVER_PATH,
         0,
         0,
         "init",
         {},
         ConnectOutcome::Emulated,
         {}},
        {"driver lacks a function",
         REC_DRIVER_PARTIAL_PATH,
         0,
         0,
         nullptr,
         {kCorrupt},
         ConnectOutcome::Fatal,
         {std::string("k5830-sfp: driver library ") + REC_DRIVER_PARTIAL_PATH +
          " lacks kvd5830_revision_query"}},
    };
    // Kept loaded, so that its count covers every case.
    Library initOnly{INIT_ONLY_DRIVER_PATH};
    ASSERT_NE(initOnly.handle, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        visa.Get<SvResetFn>("sv_reset")();
        driver.Get<RecResetFn>("rec_reset")();
        messages.clear();
        setenv("K5830_DRIVER_LIBRARY", c.driverPath, 1);
        visa.Get<SvSetManagerStatusFn>("sv_set_manager_status")(c.managerStatus);
        // Two VXI instruments force the question to the operator. With one, the program would open
        // it without asking and the cancelled case could not arise.
        Add({"VXI0::24::INSTR", kVxi});
        Add({"VXI0::32::INSTR", kVxi});
        // The key must match the recorded call exactly. It does because the choice of 0 opens the
        // first row and no reset switch is given.
        if (c.initStatus)
            driver.Get<RecScriptReplyFn>("rec_script_reply")("init VXI0::24::INSTR 0 0", "", kFail);
        testing::internal::CaptureStderr();
        const Outcome o = Connect("", c.choice);
        std::vector<std::string> said = Lines(testing::internal::GetCapturedStderr());
        // Stops here if nothing was printed, since front() and erase() need at least one line.
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(said.front(), std::string("k5830-sfp: VISA library ") + SCRIPTED_VISA_PATH +
                                    " (named by K5830_VISA_LIBRARY)");
        // The line about the VISA library is common to all cases, so it is taken off and each case
        // lists only its own output.
        said.erase(said.begin());
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.messages, c.messages);
        if (c.result == ConnectOutcome::Emulated) {
            EXPECT_EQ(o.address, "EMULATED");
            EXPECT_EQ(o.colour, kEmulatedColour);
        }
    }
    EXPECT_EQ(*static_cast<int32_t*>(dlsym(initOnly.handle, "init_only_calls")), 0);
}

// Calls ConnectInstrument directly because Connect always starts without an instrument. The
// existing object must stay in place, but the shown address does change, to "?".
TEST_F(DiscoveryTest, AlreadyConnectedDoesNothing) {
    std::unique_ptr<CInstrObj> instrument = std::make_unique<CEmulInstrObj>();
    // Kept to compare identity afterwards: an equal but newly made object would fail.
    CInstrObj* before = instrument.get();
    uint32_t colour = 0;
    std::string address = "VXI0::1";
    uint16_t slot = 1;
    ConnectionTarget target{instrument, colour, address, slot};
    EXPECT_EQ(ConnectInstrument(target, "", DiscoveryUi{}), ConnectOutcome::AlreadyConnected);
    EXPECT_EQ(instrument.get(), before);
    EXPECT_EQ(address, "?");
    EXPECT_TRUE(messages.empty());
}

// Exercises the parsing and choosing rules as plain functions, without libraries or environment,
// hence no fixture.
TEST(DiscoveryRules, SwitchesAndAddresses) {
    struct Case {
        std::string line;
        // Empty optional means no address switch was given; an empty string means the switch came
        // with nothing after it.
        std::optional<std::string> address;
        bool acceptAll, reset;
    };
    // Spaces between the switch and its address are optional, as "/agpib0::9::instr" shows, and
    // the address comes out in upper case.
    const std::vector<Case> cases = {
        {"", std::nullopt, false, false},
        {"/a vxi0::24::instr", "VXI0::24::INSTR", false, false},
        {"-a    gpib0::9::instr -n", "GPIB0::9::INSTR", true, false},
        {"/agpib0::9::instr", "GPIB0::9::INSTR", false, false},
        {"-r /n", std::nullopt, true, true},
        {"/a", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SwitchSet s = ParseSwitches(c.line);
        EXPECT_EQ(s.address, c.address);
        EXPECT_EQ(s.acceptAll, c.acceptAll);
        EXPECT_EQ(s.resetOnOpen, c.reset);
    }
    // The "::INSTR" ending is cut only where it starts at position 1 to 99. After 99 characters it
    // goes, after 100 it stays, and at position 0 cutting would leave nothing. Other endings stay,
    // and all is upper-cased.
    const std::vector<std::pair<std::string, std::string>> addresses = {
        {"VXI0::24::INSTR", "VXI0::24"},
        {"gpib0::9::instr", "GPIB0::9"},
        {"::INSTR", "::INSTR"},  // at position 0: kept whole
        {"TCPIP0::host::5025::SOCKET", "TCPIP0::HOST::5025::SOCKET"},
        {std::string(100, 'X') + "::INSTR", std::string(100, 'X') + "::INSTR"},
        {std::string(99, 'X') + "::INSTR", std::string(99, 'X')},
    };
    for (const auto& [resource, shown] : addresses) EXPECT_EQ(DisplayAddress(resource), shown);
    using List = std::vector<std::string>;
    // A lone candidate is taken, and among several the only VXI one.
    EXPECT_EQ(ChooseWithoutAsking({"GPIB0::9::INSTR"}, false), "GPIB0::9::INSTR");
    EXPECT_EQ(ChooseWithoutAsking({"GPIB0::9::INSTR", "VXI0::1::INSTR"}, false), "VXI0::1::INSTR");
    EXPECT_EQ(ChooseWithoutAsking(List{"GPIB0::9::INSTR", "GPIB0::8::INSTR"}, false), std::nullopt);
    // The VXI prefix is matched in upper case only, so neither name counts as VXI and the operator
    // has to decide.
    EXPECT_EQ(ChooseWithoutAsking(List{"vxi0::1::instr", "GPIB0::8::INSTR"}, false), std::nullopt);
    // With every resource accepted, even a lone candidate is put to the operator.
    EXPECT_EQ(ChooseWithoutAsking(List{"VXI0::1::INSTR"}, true), std::nullopt);
}

}  // namespace
