// Session-level operations, the failure paths of the guarded pattern, and
// construction over a library.
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/instr_codes.h"
#include "live_fixture.h"

namespace {

// Tells whether a library is in the process at this moment. With RTLD_NOLOAD dlopen gives a handle
// only for a library that is already loaded, so asking does not load it.
bool IsLoaded(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    // A successful dlopen adds a reference even with RTLD_NOLOAD. Without this dlclose the check
    // itself would keep the library loaded, and the unload test below would fail.
    if (handle) dlclose(handle);
    // The handle may already be closed here; it is only compared with null and not used again.
    return handle != nullptr;
}

}  // namespace

TEST_F(LiveInstrTest, SessionOperations) {
    // Joins the two texts with a slash so that one comparison covers both buffers and their order.
    // The scripted reply holds them separated by a bar.
    const auto revision = [](CInstrObj& i) {
        // Both buffers start as "x", so one that is not filled shows in the joined text.
        char drv[CInstrObj::kReplyBufferSize] = "x";
        char fw[CInstrObj::kReplyBufferSize] = "x";
        i.RevisionQuery(drv, fw);
        return std::string(drv) + "/" + fw;
    };
    // The swap size of DownloadAlgorithm comes in as text and goes out as a number. Leading blanks
    // are skipped and reading ends at the first character that is no digit, so " 2048 words" gives
    // 2048 and an empty text gives 0.
    RunCases({
        {"SelfTest gives the message",
         [](CInstrObj& i) { return Show(i.SelfTest()); },
         {{"self_test", "Self test passed"}},
         {"self_test"},
         "Self test passed"},
        {"SetTimeout", Void([](CInstrObj& i) { i.SetTimeout(5000); }), {}, {"timeOut 5000"}, ""},
        {"GetTimeout is 0 and calls nothing",
         [](CInstrObj& i) { return Show(i.GetTimeout()); },
         {},
         {},
         "0"},
        {"DeviceClear", Void([](CInstrObj& i) { i.DeviceClear(); }), {}, {"dcl"}, ""},
        {"DownloadAlgorithm",
         Void([](CInstrObj& i) {
             i.DownloadAlgorithm("ALG1", "1024", "if (First_loop) O108 = 0;");
         }),
         {},
         {"downloadAlg ALG1 1024 if (First_loop) O108 = 0;"},
         ""},
        {"DownloadAlgorithm swap size without digits is 0",
         Void([](CInstrObj& i) { i.DownloadAlgorithm("ALG2", "", "x"); }),
         {},
         {"downloadAlg ALG2 0 x"},
         ""},
        {"DownloadAlgorithm swap size read from the start",
         Void([](CInstrObj& i) { i.DownloadAlgorithm("ALG3", " 2048 words", "x"); }),
         {},
         {"downloadAlg ALG3 2048 x"},
         ""},
        {"SetAlgArray",
         Void([](CInstrObj& i) {
             // The driver call gets the element count separately, so the 3 below has to match this
             // array.
             const double values[] = {1, 2.5, -3};
             i.SetAlgArray("ALG1", "coeff", values, 3);
         }),
         {},
         {"algArray ALG1 coeff 3 1,2.5,-3"},
         ""},
        {"RevisionQuery fills both buffers",
         revision,
         {{"revision_query", "A.01.00|B.02.07"}},
         {"revision_query"},
         "A.01.00/B.02.07"},
    });
}

// Checks the state before any operation has run: guard free and no status pending. The other tests
// rely on this starting point.
TEST_F(LiveInstrTest, LiveObjectIdentifiesItself) {
    EXPECT_EQ(instr->isLive, 1);
    EXPECT_EQ(instr->session, kTestSession);
    EXPECT_EQ(instr->GetInProgress(), 0);
    EXPECT_EQ(instr->TakeLastStatus(), 0);
    EXPECT_TRUE(rec->Calls().empty());  // construction talks to nobody
}

// A negative status raises, stays for TakeLastStatus (which then reads 0),
// produces no result and leaves the object usable.
TEST_F(LiveInstrTest, NegativeStatusRaisesAndIsKept) {
    // The call text serves twice, as the key that makes the driver fail and as the only call
    // expected.
    struct Failing {
        std::string name;
        std::function<void(CInstrObj&)> op;
        std::string call;
        int32_t status;
    };
    // Each row goes through a different kind of driver call, so the error handling of every one is
    // exercised. The array row passes a null pointer with a count of 0, and its recorded call ends
    // with the blank after the count.
    const std::vector<Failing> cases = {
        {"cmd", [](CInstrObj& i) { i.Reset(); }, "cmd *RST", kStatusErrorQueue},
        {"str", [](CInstrObj& i) { i.GetTrigSource(); }, "str[256] TRIG:SOUR?", kStatusTimeout},
        {"int", [](CInstrObj& i) { i.GetOperCondition(); }, "int STAT:OPER:COND?", -1},
        {"real", [](CInstrObj& i) { i.GetTrigTimer(); }, "real TRIG:TIMER?", kStatusTimeout},
        {"self test", [](CInstrObj& i) { i.SelfTest(); }, "self_test", -2},
        {"time-out", [](CInstrObj& i) { i.SetTimeout(10); }, "timeOut 10", -3},
        {"device clear", [](CInstrObj& i) { i.DeviceClear(); }, "dcl", -4},
        {"download", [](CInstrObj& i) { i.DownloadAlgorithm("A", "0", "s"); }, "downloadAlg A 0 s",
         -5},
        {"array", [](CInstrObj& i) { i.SetAlgArray("A", "b", nullptr, 0); }, "algArray A b 0 ", -6},
        {"revision",
         [](CInstrObj& i) {
             char a[256], b[256];
             i.RevisionQuery(a, b);
         },
         "revision_query", -7},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row left behind; its *OPC? call would otherwise appear in the
        // list compared below.
        rec->Reset();
        rec->Script(c.call, "ignored", c.status);
        EXPECT_THROW(c.op(*instr), InstrFailure);
        EXPECT_EQ(rec->Calls(), std::vector<std::string>{c.call});
        // The guard has to be released on the throwing path too. If it stayed set, the QueryOpc
        // below would be refused as reentrant.
        EXPECT_EQ(instr->GetInProgress(), 0);
        EXPECT_EQ(instr->TakeLastStatus(), c.status);
        // Taking the status also clears it, so the second read gives 0.
        EXPECT_EQ(instr->TakeLastStatus(), 0);
        // Usable again at once.
        rec->Script("int *OPC?", "1");
        EXPECT_EQ(instr->QueryOpc(), 1);
    }
}

// The reply arrives together with a negative status. The operation therefore has to check the
// status before it copies anything, or the caller would find "PASS" from a failed call in the
// buffer.
TEST_F(LiveInstrTest, FailedQueryLeavesCallerBufferAlone) {
    rec->Script("str[256] OUTP:TYPE? (@100)", "PASS", -9);
    char buf[CInstrObj::kReplyBufferSize] = "before";
    EXPECT_THROW(instr->GetOutputType("100", buf), InstrFailure);
    EXPECT_STREQ(buf, "before");
    EXPECT_EQ(instr->TakeLastStatus(), -9);
}

// Only negative values raise. This status is positive as a signed 32-bit number, so the reply is
// used, yet the status is still kept for the caller to take.
TEST_F(LiveInstrTest, WarningStatusCountsAsSuccess) {
    rec->Script("str[256] TRIG:SOUR?", "BUS", 0x3FFF0005);
    EXPECT_STREQ(instr->GetTrigSource(), "BUS");
    EXPECT_EQ(instr->TakeLastStatus(), 0x3FFF0005);
}

// The second call of a two-call operation is made only after the first
// succeeded; a failing second call raises in turn.
TEST_F(LiveInstrTest, TwoCallOperationsStopAtTheFirstFailure) {
    // The script needs to name only the call that fails. Calls without a script succeed, which is
    // how the "ReadCvt second" row gets past its format command.
    struct TwoCalls {
        std::string name;
        std::function<void(CInstrObj&)> op;
        std::vector<Scripted> script;
        std::vector<std::string> calls;
        int32_t status;
    };
    // The ReadFifo rows write through a reference to this array, so it has to outlive the table
    // and hold the 4 readings they request.
    double readings[4] = {};
    // GetScanList counts its lists from 0 while the instrument counts from 1, so list 0 is queried
    // as LIST1.
    const std::vector<TwoCalls> cases = {
        {"ReadCvt first",
         [](CInstrObj& i) { i.ReadCvt(0, 4); },
         {{"cmd FORM PACK, 64", "", -11}},
         {"cmd FORM PACK, 64"},
         -11},
        {"ReadCvt second",
         [](CInstrObj& i) { i.ReadCvt(0, 4); },
         {{"readCVT 0 4", "1", kStatusTimeout}},
         {"cmd FORM PACK, 64", "readCVT 0 4"},
         kStatusTimeout},
        {"ReadFifo first",
         [&](CInstrObj& i) { i.ReadFifo(4, readings); },
         {{"cmd FORM REAL,64", "", -12}},
         {"cmd FORM REAL,64"},
         -12},
        {"ReadFifo second",
         [&](CInstrObj& i) { i.ReadFifo(4, readings); },
         {{"readFifo 4 4", "", -13}},
         {"cmd FORM REAL,64", "readFifo 4 4"},
         -13},
        {"Abort query",
         [](CInstrObj& i) { i.Abort(); },
         {{"int STAT:OPER:COND?", "16", -14}},
         {"int STAT:OPER:COND?"},
         -14},
        {"Abort command",
         [](CInstrObj& i) { i.Abort(); },
         {{"int STAT:OPER:COND?", "16"}, {"cmd ABORT", "", -15}},
         {"int STAT:OPER:COND?", "cmd ABORT"},
         -15},
        {"GetScanList channels",
         [](CInstrObj& i) { i.GetScanList(0); },
         {{"str[4095] ROUT:SEQ:DEF? LIST1,CHAN", "0,1", -16}},
         {"str[4095] ROUT:SEQ:DEF? LIST1,CHAN"},
         -16},
        {"GetScanList values",
         [](CInstrObj& i) { i.GetScanList(0); },
         {{"str[4095] ROUT:SEQ:DEF? LIST1,MOD", "1,1", -17}},
         {"str[4095] ROUT:SEQ:DEF? LIST1,CHAN", "str[4095] ROUT:SEQ:DEF? LIST1,MOD"},
         -17},
    };
    for (const TwoCalls& c : cases) {
        SCOPED_TRACE(c.name);
        rec->Reset();
        for (const Scripted& s : c.script) rec->Script(s.call, s.reply, s.status);
        EXPECT_THROW(c.op(*instr), InstrFailure);
        EXPECT_EQ(rec->Calls(), c.calls);
        EXPECT_EQ(instr->GetInProgress(), 0);
        EXPECT_EQ(instr->TakeLastStatus(), c.status);
    }
}

// The driver writes count readings into a buffer the size of the table: a
// request beyond the table's elements fails before anything is sent, and a
// huge count is no reason to allocate.
TEST_F(LiveInstrTest, ReadCvtBeyondTheTableFailsBeforeSending) {
    struct Range {
        int32_t first;
        int32_t count;
        bool sent;
    };
    // A request passes when first and count are not negative and their sum is at most 512. 502 +
    // 10 = 512 is sent, 503 + 10 = 513 is not, and 513 with a count of 0 fails although it asks
    // for nothing. INT32_MAX + 1 does not fit in 32 bits, so the check must not depend on a plain
    // 32-bit sum.
    const std::vector<Range> ranges = {
        {0, 512, true},   {502, 10, true},        {0, 513, false}, {0, INT32_MAX, false},
        {503, 10, false}, {-1, 10, false},        {10, -1, false}, {INT32_MAX, 1, false},
        {513, 0, false},  {INT32_MIN, 10, false},
    };
    for (const Range& r : ranges) {
        const std::string call =
            "readCVT " + std::to_string(r.first) + " " + std::to_string(r.count);
        SCOPED_TRACE(call);
        rec->Reset();
        if (r.sent) {
            rec->Script(call, "1.5");
            const double* readings = nullptr;
            // An assertion that stops the test, since after a throw readings would still be null
            // and is dereferenced below.
            ASSERT_NO_THROW(readings = instr->ReadCvt(r.first, r.count));
            EXPECT_EQ(rec->Calls(), (std::vector<std::string>{"cmd FORM PACK, 64", call}));
            EXPECT_EQ(readings[0], 1.5);
            EXPECT_EQ(instr->TakeLastStatus(), 0);
        } else {
            EXPECT_THROW(instr->ReadCvt(r.first, r.count), InstrFailure);
            // Not even the format command may go out, so the range has to be checked before the
            // first of the two calls.
            EXPECT_EQ(rec->Calls(), std::vector<std::string>{});
            EXPECT_EQ(instr->GetInProgress(), 0);
            EXPECT_EQ(instr->TakeLastStatus(), kStatusBadRequest);
        }
    }
}

// A failing call gives code 0 and an empty text instead of throwing. Code 0 is also what an empty
// queue returns, so a loop that reads until 0 ends when the connection fails instead of running
// on. The status still tells the two apart.
TEST_F(LiveInstrTest, ErrorQueryEndsTheQueueEvenWhenItFails) {
    struct QueryCase {
        std::string name;
        std::string reply;
        int32_t status;
        int32_t code;
        std::string text;
    };
    const std::vector<QueryCase> cases = {
        {"an error", "-113,Undefined header", 0, -113, "Undefined header"},
        {"empty queue", "0,No error", 0, 0, "No error"},
        // The fixture still writes a code and a text: they must not be used.
        {"failing call", "-113,Undefined header", kStatusTimeout, 0, ""},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.name);
        rec->Reset();
        rec->Script("error_query", c.reply, c.status);
        // Starts at a value no row expects, so a code the operation leaves unwritten is noticed.
        int32_t code = 12345;
        const char* text = nullptr;
        EXPECT_NO_THROW(text = instr->ErrorQuery(code));
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(Show(text), c.text);
        EXPECT_EQ(rec->Calls(), std::vector<std::string>{"error_query"});
        EXPECT_EQ(instr->TakeLastStatus(), c.status);
    }
}

// The message is usually wanted right after a failure, so looking it up must not replace the
// status of that failure. Here -20 outlasts both a lookup that works and one that fails.
TEST_F(LiveInstrTest, ErrorMessageLeavesTheLastStatusAlone) {
    rec->Script("cmd *RST", "", -20);
    EXPECT_THROW(instr->Reset(), InstrFailure);

    rec->Script("error_message -20", "Instrument busy");
    const char* text = nullptr;
    EXPECT_NO_THROW(text = instr->ErrorMessage(-20));
    EXPECT_EQ(Show(text), "Instrument busy");

    rec->Script("error_message -21", "whatever", -1);
    EXPECT_NO_THROW(text = instr->ErrorMessage(-21));
    // A failed lookup gives a null pointer and not an empty text, so callers have to test for it
    // before using the result.
    EXPECT_EQ(text, nullptr);

    EXPECT_EQ(instr->TakeLastStatus(), -20);
}

// The constructor takes over the library and then throws. The library has to be released on that
// path as well, which the second check confirms.
TEST(LiveInstrConstruction, LibraryLackingAFunctionIsRefused) {
    SharedLibrary library;
    ASSERT_TRUE(library.Load(REC_DRIVER_PARTIAL_PATH)) << library.Error();
    EXPECT_THROW(CDrvInstrObj(1, std::move(library)), InstrFailure);
    EXPECT_FALSE(IsLoaded(REC_DRIVER_PARTIAL_PATH));
}

TEST(LiveInstrConstruction, DestructionUnloadsTheLibrary) {
    auto instr = MakeLiveInstrument(REC_DRIVER_PATH, 1);
    // Without this check the last one would also pass if the library had never been loaded.
    EXPECT_TRUE(IsLoaded(REC_DRIVER_PATH));
    // Destroys the object, which holds the last reference to the library.
    instr.reset();
    EXPECT_FALSE(IsLoaded(REC_DRIVER_PATH));
}
