// The simulator's VXI-11 server at its edges, driven by a bare RPC client:
// reads that must wait, time out or be aborted, locks between links, device
// clear, the status byte, the refusals of the RPC rules and records that
// close their connection, and the simulator's own portmapper.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rpc_message.h"
#include "rpc_record.h"
#include "rpc_test_client.h"
#include "sim_process.h"
// Last: it names the procedures with macros.
#include "vxi11.h"

namespace {

using Clock = std::chrono::steady_clock;

// The defaults stand for a reply that gave nothing usable: error is -1, which is neither success
// nor one of the protocol's error codes, so a lost reply fails a check for 0 and a check for a
// given refusal alike.
struct ReadResult {
    bool came = false;
    long error = -1;
    long reason = 0;
    std::string data;
};

// Turns a raw device_read reply into plain values. A missing reply, a call the RPC layer did not
// accept and a body that does not decode all give the untouched defaults with came false; came is
// true only once the result was decoded, whatever its error says.
ReadResult TakeRead(const RpcReply& reply) {
    ReadResult out;
    Device_ReadResp r{};
    if (!reply.came || reply.acceptStat != 0 ||
        !RpcTestClient::Decode(reply.body, (xdrproc_t)xdr_Device_ReadResp, &r))
        return out;
    out.came = true;
    out.error = r.error;
    out.reason = r.reason;
    // An empty read may leave data_val null, which a string must not be built from. The explicit
    // length keeps zero and newline bytes, which binary replies contain.
    out.data.assign(r.data.data_val ? r.data.data_val : "", r.data.data_len);
    // Decoding allocated the data buffer, so it is released here, after its bytes were copied into
    // out.
    xdr_free((xdrproc_t)xdr_Device_ReadResp, reinterpret_cast<char*>(&r));
    return out;
}

// Reads the bare error word many procedures answer with. It gives -1 when no accepted, decodable
// reply came, so callers can compare the result directly with 0 or a VXI11_ERR code.
long TakeError(const RpcReply& reply) {
    Device_Error e{-1};
    if (!reply.came || reply.acceptStat != 0 ||
        !RpcTestClient::Decode(reply.body, (xdrproc_t)xdr_Device_Error, &e))
        return -1;
    return e.error;
}

class Vxi11ServerTest : public ::testing::Test {
protected:
    // A test may call this again to run with more arguments. The new simulator is started before
    // the assignment destroys the old one, so clients connected earlier lose their peer and must
    // be made after the call. The fault commands that tests send as SIM: messages go with the
    // --faults argument given here.
    void Start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--vxi11", "--portmapper-port", "0", "--faults"};
        args.insert(args.end(), extra.begin(), extra.end());
        sim_ = std::make_unique<SimProcess>(args);
        ASSERT_TRUE(sim_->Running()) << sim_->Error();
        ASSERT_GT(sim_->Vxi11Port(), 0);
    }
    void SetUp() override { Start(); }

    // Each call opens a separate connection to the core channel. It uses EXPECT because a function
    // that returns a value cannot use ASSERT; a failed connection is reported and the test goes
    // on.
    std::unique_ptr<RpcTestClient> Connect() {
        auto c = std::make_unique<RpcTestClient>(sim_->Vxi11Port());
        EXPECT_TRUE(c->Connected());
        return c;
    }

    // Returns the whole response, refusals included, since callers need the abort port and the
    // receive size as well as the link id. The check here is only that the call itself was
    // answered; judging r.error is left to the caller.
    Create_LinkResp CreateLink(RpcTestClient& c, const std::string& device = "inst0",
                               bool lock = false, unsigned long lockTimeout = 0) {
        // The generated parameter struct takes a char pointer that is not const, so the name is
        // copied. For an empty name the pointer still leads to the terminating zero, which encodes
        // as an empty string.
        std::string name = device;
        Create_LinkParms p{};
        p.clientId = 7;
        p.lockDevice = lock;
        p.lock_timeout = lockTimeout;
        p.device = &name[0];
        Create_LinkResp r{};
        r.error = -1;
        EXPECT_TRUE(c.Call(DEVICE_CORE, create_link, (xdrproc_t)xdr_Create_LinkParms, &p,
                           (xdrproc_t)xdr_Create_LinkResp, &r));
        return r;
    }
    // For tests that need just a working link: it also checks that the link was granted, which
    // CreateLink leaves open.
    long Link(RpcTestClient& c) {
        Create_LinkResp r = CreateLink(c);
        EXPECT_EQ(r.error, 0);
        return r.lid;
    }

    // Sends without waiting and returns the call's xid. Data is taken by value because the XDR
    // struct wants a writable pointer. The default flag marks the end of a message; with flags 0
    // the message stays open for a later write.
    uint32_t SendWrite(RpcTestClient& c, long lid, std::string data, long flags = VXI11_FLAG_END,
                       unsigned long lockTimeout = 0) {
        Device_WriteParms p{};
        p.lid = lid;
        p.io_timeout = 1000;
        p.lock_timeout = lockTimeout;
        p.flags = flags;
        p.data.data_len = static_cast<u_int>(data.size());
        p.data.data_val = &data[0];
        return c.Send(DEVICE_CORE, 1, device_write, (xdrproc_t)xdr_Device_WriteParms, &p);
    }
    // Sends and waits for the answer. The error starts at -1, so a missing or undecodable reply is
    // not mistaken for a write that worked; the size in the result tells how many bytes the server
    // took.
    Device_WriteResp Write(RpcTestClient& c, long lid, const std::string& data,
                           long flags = VXI11_FLAG_END) {
        SendWrite(c, lid, data, flags);
        Device_WriteResp r{};
        r.error = -1;
        const RpcReply reply = c.Receive();
        EXPECT_TRUE(reply.came &&
                    RpcTestClient::Decode(reply.body, (xdrproc_t)xdr_Device_WriteResp, &r));
        return r;
    }
    // Leaves the reply unread, so that a test can act on other links or on the abort channel while
    // the server still holds this read.
    uint32_t SendRead(RpcTestClient& c, long lid, unsigned long size, unsigned long ioTimeout,
                      long flags = 0, char termChar = 0) {
        Device_ReadParms p{};
        p.lid = lid;
        p.requestSize = size;
        p.io_timeout = ioTimeout;
        p.flags = flags;
        p.termChar = termChar;
        return c.Send(DEVICE_CORE, 1, device_read, (xdrproc_t)xdr_Device_ReadParms, &p);
    }
    // The client waits 5000 ms longer than the server was told to: with the default 2000 it gives
    // up after 7000. The server's own time-out answer therefore arrives as a result instead of
    // looking like a lost reply.
    ReadResult Read(RpcTestClient& c, long lid, unsigned long size = 4096,
                    unsigned long ioTimeout = 2000, long flags = 0, char termChar = 0) {
        SendRead(c, lid, size, ioTimeout, flags, termChar);
        return TakeRead(c.Receive(static_cast<int>(ioTimeout) + 5000));
    }
    // One message and one read of at most 4096 bytes. A failed read shows up as an empty or wrong
    // string in the caller's comparison, as its error is not returned.
    std::string Query(RpcTestClient& c, long lid, const std::string& query) {
        EXPECT_EQ(Write(c, lid, query).error, 0) << query;
        return Read(c, lid).data;
    }
    // A call of a procedure whose arguments are Device_GenericParms.
    long Generic(RpcTestClient& c, uint32_t procedure, long lid, long flags = 0) {
        // The time-outs stay zero. This also serves device_readstb, whose result begins with the
        // error word, so TakeError can read a refusal from it without looking at the status byte.
        Device_GenericParms p{};
        p.lid = lid;
        p.flags = flags;
        c.Send(DEVICE_CORE, 1, procedure, (xdrproc_t)xdr_Device_GenericParms, &p);
        return TakeError(c.Receive());
    }
    // With the wait flag the server may hold the answer for up to lockTimeout, so receiving is
    // left to the caller, who can meanwhile let the holder unlock.
    uint32_t SendLock(RpcTestClient& c, long lid, long flags, unsigned long lockTimeout) {
        Device_LockParms p{};
        p.lid = lid;
        p.flags = flags;
        p.lock_timeout = lockTimeout;
        return c.Send(DEVICE_CORE, 1, device_lock, (xdrproc_t)xdr_Device_LockParms, &p);
    }
    // For procedures whose whole argument is the link id, such as device_unlock and destroy_link.
    long LinkCall(RpcTestClient& c, uint32_t procedure, long lid) {
        Device_Link l = lid;
        c.Send(DEVICE_CORE, 1, procedure, (xdrproc_t)xdr_Device_Link, &l);
        return TakeError(c.Receive());
    }

    std::unique_ptr<SimProcess> sim_;
};

// Gives the eight bytes of a double with the most significant first, whatever the host's byte
// order. The shift runs from 56 down to 0, so 1.0 (bits 3FF0000000000000) becomes the bytes 3F F0
// and six zeros.
std::string BigEndian(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out;
    for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(bits >> shift);
    return out;
}

const std::string kIdentity = "MARROWAY-KELTIC,K5830,SIM5830,A.01.02\n";

TEST_F(Vxi11ServerTest, ALinkQueriesAsALineProtocolClientDoes) {
    struct Case {
        std::string message;
        std::string reply;
    };
    // The cases run in order on one link, and a FORM setting outlives its message, so each data
    // case sets its own format. In the binary reply, #216 says that 2 digits of length follow and
    // that they read 16: two doubles of 8 bytes each. The newline comes after the block and is not
    // counted.
    const std::vector<Case> cases = {
        {"*IDN?", kIdentity},
        {"*IDN?\n", kIdentity},  // the client's own terminator
        {"TRIG:SOUR BUS;:TRIG:SOUR?", "BUS\n"},
        {"FORM ASC;SENS:DATA:CVT? (@10:11)", "9.910000E+37,9.910000E+37\n"},
        {"FORM REAL,64;SENS:DATA:CVT? (@10:11)",
         "#216" + BigEndian(9.91e37) + BigEndian(9.91e37) + "\n"},
        {"NO:SUCH:HEADER;:SYST:ERR?", "-113,\"Undefined header\"\n"},
    };
    auto c = Connect();
    const long lid = Link(*c);
    for (const Case& k : cases) EXPECT_EQ(Query(*c, lid, k.message), k.reply) << k.message;
}

// Without the end flag the server has to keep the first part and run nothing. The read with a zero
// time-out proves that, and the second write, flagged by default, completes *IDN?.
TEST_F(Vxi11ServerTest, AMessageInSeveralWritesEndsWithTheEndFlag) {
    auto c = Connect();
    const long lid = Link(*c);
    EXPECT_EQ(Write(*c, lid, "*ID", 0).size, 3u);
    EXPECT_EQ(Read(*c, lid, 4096, 0).error, VXI11_ERR_IO_TIMEOUT);  // nothing ran yet
    EXPECT_EQ(Write(*c, lid, "N?").error, 0);
    EXPECT_EQ(Read(*c, lid).data, kIdentity);
}

TEST_F(Vxi11ServerTest, ABinaryBlockEndingInANewlineByteStaysOneMessage) {
    auto c = Connect();
    const long lid = Link(*c);
    // An algorithm whose source ends in a newline byte within its block.
    const std::string source = "x = 1;\n";
    // The block header is # then the number of length digits, then the length: the source has 7
    // bytes, so it reads #17. The fixed 1 holds for sources of up to 9 bytes; a longer one needs
    // two length digits and a 2 here.
    const std::string define = "ALG:DEF 'ALG1',#1" + std::to_string(source.size()) + source;
    // The message's last byte is a newline that belongs to the data. Were it stripped as a
    // terminator, the block would be one byte short of its announced 7.
    EXPECT_EQ(Write(*c, lid, define).error, 0);
    EXPECT_EQ(Query(*c, lid, "SYST:ERR?"), "0,\"No error\"\n");
    const std::string block = Query(*c, lid, "ALG:DEF? 'ALG1'");
    EXPECT_NE(block.find(source), std::string::npos) << block;
}

TEST_F(Vxi11ServerTest, ReadsEndAtTheCountTheTermCharOrTheReply) {
    struct Read_ {
        unsigned long size;
        long flags;
        char term;
        std::string data;
        long reason;
    };
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        std::vector<Read_> reads;
    };
    const long kEnd = VXI11_REASON_END, kCount = VXI11_REASON_REQCNT, kChr = VXI11_REASON_CHR;
    const long kTerm = VXI11_FLAG_TERMCHRSET;
    // IMM and its newline are 4 bytes, so a read of exactly 4 ends for two reasons at once and
    // both bits are set. With term char M, the reply splits after each M; the newline left over
    // holds no M and ends with END alone. In the last case both replies wait already, yet a read
    // of 100 must stop at the end of the first.
    const std::vector<Case> cases = {
        {"in pieces", {"TRIG:SOUR?"}, {{2, 0, 0, "IM", kCount}, {10, 0, 0, "M\n", kEnd}}},
        {"exactly the count", {"TRIG:SOUR?"}, {{4, 0, 0, "IMM\n", kEnd | kCount}}},
        {"term char",
         {"TRIG:SOUR?"},
         {{10, kTerm, 'M', "IM", kChr}, {10, kTerm, 'M', "M", kChr}, {10, kTerm, 'M', "\n", kEnd}}},
        {"one reply a read",
         {"TRIG:SOUR?", "TRIG:COUN?"},
         {{100, 0, 0, "IMM\n", kEnd}, {100, 0, 0, "1\n", kEnd}}},
    };
    // A fresh link for each case keeps leftovers of a failed one from shifting the replies of the
    // next.
    for (const Case& k : cases) {
        auto c = Connect();
        const long lid = Link(*c);
        for (const auto& m : k.messages) EXPECT_EQ(Write(*c, lid, m).error, 0) << k.name;
        for (const Read_& r : k.reads) {
            const ReadResult got = Read(*c, lid, r.size, 2000, r.flags, r.term);
            EXPECT_EQ(got.error, 0) << k.name;
            EXPECT_EQ(got.data, r.data) << k.name;
            EXPECT_EQ(got.reason, r.reason) << k.name << " " << r.data;
        }
    }
}

TEST_F(Vxi11ServerTest, AReadWithNothingToSendTimesOutWithinItsIoTimeout) {
    struct Case {
        const char* name;
        std::string before;  // written first, "" for nothing
        unsigned long ioTimeout;
    };
    // Four ways to have nothing to send: no question asked, with and without a wait, a command
    // that gives no reply, and a query whose reply the simulator holds back. Each must end in the
    // same time-out error with no data.
    const std::vector<Case> cases = {
        {"nothing asked, no wait", "", 0},
        {"nothing asked", "", 150},
        {"a command has no reply", "TRIG:SOUR BUS", 150},
        {"a silent instrument", "SIM:SIL ON;:*IDN?", 150},
    };
    for (const Case& k : cases) {
        auto c = Connect();
        const long lid = Link(*c);
        if (!k.before.empty()) {
            EXPECT_EQ(Write(*c, lid, k.before).error, 0);
        }
        const auto start = Clock::now();
        const ReadResult r = Read(*c, lid, 4096, k.ioTimeout);
        const auto waited = Clock::now() - start;
        EXPECT_TRUE(r.came) << k.name;
        EXPECT_EQ(r.error, VXI11_ERR_IO_TIMEOUT) << k.name;
        EXPECT_TRUE(r.data.empty()) << k.name;
        // The lower bound shows that the server really waited; for the case with time-out 0 it
        // holds trivially.
        EXPECT_GE(waited, std::chrono::milliseconds(k.ioTimeout)) << k.name;
        // The link is still usable.
        EXPECT_EQ(Write(*c, lid, "SIM:SIL OFF").error, 0);
        EXPECT_EQ(Query(*c, lid, "*IDN?"), kIdentity) << k.name;
    }
}

TEST_F(Vxi11ServerTest, AWaitingReadKeepsNoOtherLinkWaitingAndAbortCutsIt) {
    auto a = Connect();
    auto b = Connect();
    // The full response is needed here, as it names the port of the abort channel, which is a
    // connection of its own.
    const Create_LinkResp link = CreateLink(*a);
    ASSERT_EQ(link.error, 0);
    const long other = Link(*b);
    // Nothing was asked, so this read has no reply to wait for, and a minute is far longer than
    // the loop below needs. Only the abort can end it in time.
    const uint32_t xid = SendRead(*a, link.lid, 4096, 60000);
    EXPECT_EQ(Query(*b, other, "*IDN?"), kIdentity);

    RpcTestClient abort(link.abortPort);
    ASSERT_TRUE(abort.Connected());
    // The abort may reach the simulator before the read it is meant to cut:
    // it is sent again until the read answers.
    RpcReply cut;
    // An abort that finds no read waiting also answers 0, so its answer cannot tell whether it
    // hit. Each round waits 100 ms for the read's reply; 100 rounds bound the loop to about ten
    // seconds when aborts are answered promptly.
    for (int attempt = 0; attempt < 100 && !cut.came; ++attempt) {
        Device_Link lid = link.lid;
        abort.Send(DEVICE_ASYNC, 1, device_abort, (xdrproc_t)xdr_Device_Link, &lid);
        EXPECT_EQ(TakeError(abort.Receive()), 0);
        cut = a->Receive(100);
    }
    ASSERT_TRUE(cut.came);
    // The same xid shows that this is the answer to the waiting read and not to some other call on
    // the connection.
    EXPECT_EQ(cut.xid, xid);
    EXPECT_EQ(TakeRead(cut).error, VXI11_ERR_ABORT);
    // The aborted link goes on; an unknown one is refused.
    EXPECT_EQ(Query(*a, link.lid, "*IDN?"), kIdentity);
    Device_Link unknown = 999;
    abort.Send(DEVICE_ASYNC, 1, device_abort, (xdrproc_t)xdr_Device_Link, &unknown);
    EXPECT_EQ(TakeError(abort.Receive()), VXI11_ERR_INVALID_LINK);
}

TEST_F(Vxi11ServerTest, ALockKeepsOtherLinksOutUntilItGoes) {
    auto a = Connect();
    auto b = Connect();
    const long la = Link(*a), lb = Link(*b);
    const long kWait = VXI11_FLAG_WAITLOCK;
    // Before anyone holds the lock, giving it back is an error of its own, distinct from being
    // locked out.
    EXPECT_EQ(LinkCall(*a, device_unlock, la), VXI11_ERR_NO_LOCK);
    SendLock(*a, la, 0, 0);
    EXPECT_EQ(TakeError(a->Receive()), 0);

    struct Case {
        const char* name;
        std::function<long()> call;
        long error;
    };
    // Every entry is called through link lb while la holds the lock. Calls that need the device
    // get LOCKED, but unlock gets NO_LOCK, because lb has no lock to give back. The waiting lock
    // is refused too once its 100 ms have passed, as nobody unlocks meanwhile.
    const std::vector<Case> refused = {
        {"write",
         [&] {
             SendWrite(*b, lb, "*IDN?");
             Device_WriteResp r{};
             r.error = -1;
             RpcTestClient::Decode(b->Receive().body, (xdrproc_t)xdr_Device_WriteResp, &r);
             return r.error;
         },
         VXI11_ERR_LOCKED},
        {"read", [&] { return Read(*b, lb, 10, 0).error; }, VXI11_ERR_LOCKED},
        {"readstb", [&] { return Generic(*b, device_readstb, lb); }, VXI11_ERR_LOCKED},
        {"clear", [&] { return Generic(*b, device_clear, lb); }, VXI11_ERR_LOCKED},
        {"lock",
         [&] {
             SendLock(*b, lb, 0, 0);
             return TakeError(b->Receive());
         },
         VXI11_ERR_LOCKED},
        {"lock, waiting a while",
         [&] {
             SendLock(*b, lb, kWait, 100);
             return TakeError(b->Receive());
         },
         VXI11_ERR_LOCKED},
        {"unlock", [&] { return LinkCall(*b, device_unlock, lb); }, VXI11_ERR_NO_LOCK},
        {"lock on a new link", [&] { return CreateLink(*b, "inst0", true, 0).error; },
         VXI11_ERR_LOCKED},
    };
    for (const Case& k : refused) EXPECT_EQ(k.call(), k.error) << k.name;
    // The holder goes on as before.
    EXPECT_EQ(Query(*a, la, "*IDN?"), kIdentity);

    // A waiting lock is granted when the holder unlocks.
    const uint32_t xid = SendLock(*b, lb, kWait, 60000);
    EXPECT_EQ(Query(*a, la, "TRIG:SOUR?"), "IMM\n");
    EXPECT_EQ(LinkCall(*a, device_unlock, la), 0);
    const RpcReply granted = b->Receive();
    EXPECT_EQ(granted.xid, xid);
    EXPECT_EQ(TakeError(granted), 0);
    // Proves that the lock really changed hands: the former holder is now the one kept out.
    EXPECT_EQ(Read(*a, la, 10, 0).error, VXI11_ERR_LOCKED);
    // A link that goes takes its lock with it.
    EXPECT_EQ(LinkCall(*b, destroy_link, lb), 0);
    SendLock(*a, la, 0, 0);
    EXPECT_EQ(TakeError(a->Receive()), 0);
}

TEST_F(Vxi11ServerTest, DeviceClearThrowsAwayWhatTheLinkHasWaiting) {
    // The long self-test time keeps the reply to *TST? outstanding when the clear arrives. This
    // replaces the simulator that SetUp started, before any client connects.
    Start({"--test-time", "600000"});
    struct Case {
        const char* name;
        std::string message;
        long flags;
    };
    const std::vector<Case> cases = {
        {"an unread reply", "*IDN?", VXI11_FLAG_END},
        {"an unfinished message", "*IDN", 0},
        {"a reply held while the instrument is busy", "*TST?", VXI11_FLAG_END},
    };
    for (const Case& k : cases) {
        auto c = Connect();
        const long lid = Link(*c);
        EXPECT_EQ(Write(*c, lid, k.message, k.flags).error, 0) << k.name;
        EXPECT_EQ(Generic(*c, device_clear, lid), 0) << k.name;
        // A zero time-out asks only for what is ready now, so a reply that survived the clear
        // would be returned here instead of the time-out.
        EXPECT_EQ(Read(*c, lid, 4096, 0).error, VXI11_ERR_IO_TIMEOUT) << k.name;
        // Also shows that the unfinished *IDN is gone: otherwise this message would be joined to
        // it as *IDN*IDN? and give no identity. For the self-test case it shows that the
        // instrument answers again.
        EXPECT_EQ(Query(*c, lid, "*IDN?"), kIdentity) << k.name;
    }
}

TEST_F(Vxi11ServerTest, ReadStbGivesTheStatusByteAsStbDoes) {
    struct Case {
        std::string setup;
        int stb;
    };
    // Bit value 4 tells of an entry in the error queue. With *SRE 4 that bit also requests
    // service, which adds 64 and makes 68. The order matters: *CLS empties the queue but leaves
    // the enable mask, so a case after the last one would still have it set.
    const std::vector<Case> cases = {
        {"*CLS", 0},
        {"*CLS;:SIM:ERR -100", 4},
        {"*CLS;*SRE 4;:SIM:ERR -100", 4 | 64},
    };
    auto c = Connect();
    const long lid = Link(*c);
    for (const Case& k : cases) {
        EXPECT_EQ(Write(*c, lid, k.setup).error, 0);
        Device_GenericParms p{};
        p.lid = lid;
        Device_ReadStbResp r{};
        r.error = -1;
        ASSERT_TRUE(c->Call(DEVICE_CORE, device_readstb, (xdrproc_t)xdr_Device_GenericParms, &p,
                            (xdrproc_t)xdr_Device_ReadStbResp, &r));
        EXPECT_EQ(r.error, 0) << k.setup;
        EXPECT_EQ(r.stb, k.stb) << k.setup;
        // The same byte asked as a message must agree with the poll, and the poll must not have
        // changed it.
        EXPECT_EQ(Query(*c, lid, "*STB?"), std::to_string(k.stb) + "\n") << k.setup;
    }
}

TEST_F(Vxi11ServerTest, CallsWithoutASenseHereAnswerNotSupported) {
    auto c = Connect();
    const long lid = Link(*c);
    struct Case {
        const char* name;
        uint32_t procedure;
        xdrproc_t args;
        void* value;
        long error;
    };
    // The table holds pointers to these structs, so they have to outlive the loop. The link ids
    // are valid, so the refusals are about the procedure and not about the link.
    Device_GenericParms generic{};
    generic.lid = lid;
    Device_EnableSrqParms srq{};
    srq.lid = lid;
    Device_DocmdParms docmd{};
    docmd.lid = lid;
    Device_RemoteFunc remote{};
    // device_trigger is the exception in this table: it takes the same arguments as remote and
    // local but succeeds.
    const std::vector<Case> cases = {
        {"create_intr_chan", create_intr_chan, (xdrproc_t)xdr_Device_RemoteFunc, &remote,
         VXI11_ERR_NOT_SUPPORTED},
        {"destroy_intr_chan", destroy_intr_chan, nullptr, nullptr, VXI11_ERR_NOT_SUPPORTED},
        {"device_enable_srq", device_enable_srq, (xdrproc_t)xdr_Device_EnableSrqParms, &srq,
         VXI11_ERR_NOT_SUPPORTED},
        {"device_remote", device_remote, (xdrproc_t)xdr_Device_GenericParms, &generic,
         VXI11_ERR_NOT_SUPPORTED},
        {"device_local", device_local, (xdrproc_t)xdr_Device_GenericParms, &generic,
         VXI11_ERR_NOT_SUPPORTED},
        {"device_trigger", device_trigger, (xdrproc_t)xdr_Device_GenericParms, &generic, 0},
    };
    for (const Case& k : cases) {
        c->Send(DEVICE_CORE, 1, k.procedure, k.args, k.value);
        EXPECT_EQ(TakeError(c->Receive()), k.error) << k.name;
    }
    // Kept out of the table because its result carries data after the error, which needs its own
    // decoder and an xdr_free afterwards.
    c->Send(DEVICE_CORE, 1, device_docmd, (xdrproc_t)xdr_Device_DocmdParms, &docmd);
    Device_DocmdResp r{};
    r.error = -1;
    ASSERT_TRUE(RpcTestClient::Decode(c->Receive().body, (xdrproc_t)xdr_Device_DocmdResp, &r));
    EXPECT_EQ(r.error, VXI11_ERR_NOT_SUPPORTED);
    xdr_free((xdrproc_t)xdr_Device_DocmdResp, reinterpret_cast<char*>(&r));
}

TEST_F(Vxi11ServerTest, CreateLinkTakesTheStandardDeviceNames) {
    struct Case {
        const char* device;
        long error;
    };
    // Accepted names are inst with a number, in either case, and gpib with a number and an
    // address, optionally a second one. Missing numbers, trailing characters and other interface
    // names are refused as not accessible.
    const std::vector<Case> cases = {
        {"inst0", 0},
        {"inst1", 0},
        {"INST0", 0},
        {"gpib0,24", 0},
        {"gpib1,3,96", 0},
        {"", VXI11_ERR_NOT_ACCESSIBLE},
        {"inst", VXI11_ERR_NOT_ACCESSIBLE},
        {"gpib0", VXI11_ERR_NOT_ACCESSIBLE},
        {"gpib0,", VXI11_ERR_NOT_ACCESSIBLE},
        {"inst0x", VXI11_ERR_NOT_ACCESSIBLE},
        {"hpib7,3", VXI11_ERR_NOT_ACCESSIBLE},
    };
    auto c = Connect();
    for (const Case& k : cases) {
        const Create_LinkResp r = CreateLink(*c, k.device);
        EXPECT_EQ(r.error, k.error) << k.device;
        // Clients size their writes by maxRecvSize and reach the abort channel by abortPort, so a
        // granted link without either would be of no use to them.
        if (k.error == 0) {
            EXPECT_GT(r.maxRecvSize, 0u);
            EXPECT_GT(r.abortPort, 0);
        }
    }
}

TEST_F(Vxi11ServerTest, CallsOnAnUnknownLinkAreRefused) {
    auto c = Connect();
    // A link that existed and was destroyed gives an id that was once valid, so this also checks
    // that the server forgets links. The connection stays open for the calls that follow.
    const long gone = Link(*c);
    EXPECT_EQ(LinkCall(*c, destroy_link, gone), 0);
    EXPECT_EQ(Write(*c, gone, "*IDN?").error, VXI11_ERR_INVALID_LINK);
    EXPECT_EQ(Read(*c, gone, 10, 0).error, VXI11_ERR_INVALID_LINK);
    for (uint32_t procedure : {device_readstb, device_clear, device_trigger})
        EXPECT_EQ(Generic(*c, procedure, gone), VXI11_ERR_INVALID_LINK) << procedure;
    for (uint32_t procedure : {device_unlock, destroy_link})
        EXPECT_EQ(LinkCall(*c, procedure, gone), VXI11_ERR_INVALID_LINK) << procedure;
}

TEST_F(Vxi11ServerTest, AWriteTakesAtMostTheAnnouncedSize) {
    auto c = Connect();
    const Create_LinkResp link = CreateLink(*c);
    ASSERT_EQ(link.error, 0);
    // Blanks before a command have no meaning, so the part that was taken and the 100 resent ones
    // leave *IDN? intact as the only command.
    const std::string data(link.maxRecvSize + 100, ' ');
    const Device_WriteResp r = Write(*c, link.lid, data);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.size, link.maxRecvSize);
    // The rest, sent again as a client does, ends the message.
    EXPECT_EQ(Write(*c, link.lid, std::string(100, ' ') + "*IDN?").error, 0);
    EXPECT_EQ(Read(*c, link.lid).data, kIdentity);
}

TEST_F(Vxi11ServerTest, CallsOutsideTheProtocolGetTheRefusalsOfTheRpcRules) {
    struct Case {
        const char* name;
        bool abortChannel;
        uint32_t program, version, procedure, rpcVersion;
        // For accepted calls (replyStat 0) acceptStat is compared; denied ones (replyStat 1) carry
        // none. The body lists the words after the status, such as the lowest and highest version
        // for a mismatch.
        std::string args;  // raw, after the header
        uint32_t replyStat, acceptStat;
        std::vector<uint32_t> body;
    };
    std::string shortWrite;
    Put32(&shortWrite, 1);  // a lid and nothing more
    const std::vector<Case> cases = {
        {"unknown procedure", false, DEVICE_CORE, 1, 99, 2, "", 0, kProcUnavail, {}},
        {"procedure of the other channel", false, DEVICE_CORE, 1, 1, 2, "", 0, kProcUnavail, {}},
        {"unknown program", false, 0x123456, 1, 10, 2, "", 0, kProgUnavail, {}},
        {"abort program on the core channel",
         false,
         DEVICE_ASYNC,
         1,
         1,
         2,
         "",
         0,
         kProgUnavail,
         {}},
        {"core program on the abort channel", true, DEVICE_CORE, 1, 10, 2, "", 0, kProgUnavail, {}},
        {"unknown version", false, DEVICE_CORE, 2, 10, 2, "", 0, kProgMismatch, {1, 1}},
        {"core procedure on the abort channel",
         true,
         DEVICE_ASYNC,
         1,
         10,
         2,
         "",
         0,
         kProcUnavail,
         {}},
        {"arguments cut short",
         false,
         DEVICE_CORE,
         1,
         device_write,
         2,
         shortWrite,
         0,
         kGarbageArgs,
         {}},
        {"RPC version 3", false, DEVICE_CORE, 1, 10, 3, "", 1, 0, {2, 2}},
        {"null procedure", false, DEVICE_CORE, 1, 0, 2, "", 0, kSuccess, {}},
    };
    auto core = Connect();
    // The link is made for its abort port and for the query at the end.
    const Create_LinkResp link = CreateLink(*core);
    RpcTestClient abort(link.abortPort);
    for (const Case& k : cases) {
        RpcTestClient& c = k.abortChannel ? abort : *core;
        // The record is built without encoded arguments and the case's raw bytes are appended, so
        // a call can be cut short at will. A fixed xid of 77 is enough, as each reply is read
        // before the next call is sent.
        const std::string record = RpcTestClient::CallRecord(77, k.program, k.version, k.procedure,
                                                             nullptr, nullptr, k.rpcVersion) +
                                   k.args;
        ASSERT_TRUE(c.SendRaw(FrameRecord(record))) << k.name;
        const RpcReply r = c.Receive();
        ASSERT_TRUE(r.came) << k.name;
        EXPECT_EQ(r.xid, 77u) << k.name;
        EXPECT_EQ(r.replyStat, k.replyStat) << k.name;
        std::string body;
        // A denied reply starts with the reason for the denial, then the supported range: for RPC
        // version 3 the expected body is the words 0, 2, 2, or 12 bytes.
        if (k.replyStat == 1) Put32(&body, 0);  // RPC_MISMATCH
        for (uint32_t w : k.body) Put32(&body, w);
        if (k.replyStat == 0) {
            EXPECT_EQ(r.acceptStat, k.acceptStat) << k.name;
        }
        EXPECT_EQ(r.body, body) << k.name;
    }
    // Neither connection closed over them.
    EXPECT_EQ(Query(*core, link.lid, "*IDN?"), kIdentity);
}

TEST_F(Vxi11ServerTest, AGarbledRecordClosesOnlyItsConnection) {
    std::string reply;
    // The second word is the message type: 1 marks a reply, while a server expects 0, a call.
    for (uint32_t w : {5u, 1u, 0u, 0u, 0u, 0u}) Put32(&reply, w);
    std::string longCredentials;
    // The last two words are the credential flavor and its length. RPC allows at most 400 bytes of
    // credentials, so 401 is the smallest length to be refused.
    for (uint32_t w : {6u, 0u, 2u, uint32_t{DEVICE_CORE}, 1u, 10u, 1u, 401u})
        Put32(&longCredentials, w);
    // XDR pads to a multiple of 4, so 401 bytes take 404. With the padding complete the announced
    // length is the only thing wrong with this record.
    longCredentials += std::string(404, '\0');
    std::string pastRecord;
    // Announces 64 bytes of credentials, but the record ends right after the length.
    for (uint32_t w : {7u, 0u, 2u, uint32_t{DEVICE_CORE}, 1u, 10u, 1u, 64u}) Put32(&pastRecord, w);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The top bit of a fragment header marks the last fragment, the rest is its length. The first
    // case announces 2147483632 bytes and sends none. The second sends two fragments of 65535
    // bytes, neither marked last, 131070 in all. The headers contain zero bytes, so their strings
    // are given a length of 4.
    const std::vector<Case> cases = {
        {"a fragment longer than any record", std::string("\xff\xff\xff\xf0", 4)},
        {"fragments adding up past the limit",
         std::string("\x00\x00\xff\xff", 4) + std::string(0xffff, 'x') +
             std::string("\x00\x00\xff\xff", 4) + std::string(0xffff, 'x')},
        {"a record too short for a call", FrameRecord("abcdefgh")},
        {"a reply instead of a call", FrameRecord(reply)},
        {"credentials longer than allowed", FrameRecord(longCredentials)},
        {"credentials past the record", FrameRecord(pastRecord)},
    };
    auto other = Connect();
    const long lid = Link(*other);
    for (const Case& k : cases) {
        auto c = Connect();
        // Making a link first shows that the connection worked, so the close that follows is due
        // to the garbled bytes.
        Link(*c);
        ASSERT_TRUE(c->SendRaw(k.bytes)) << k.name;
        EXPECT_TRUE(c->ClosedWithin(5000)) << k.name;
        EXPECT_EQ(Query(*other, lid, "*IDN?"), kIdentity) << k.name;
    }
}

TEST_F(Vxi11ServerTest, FaultsAndBoundsActOnLinksAsOnTheLineProtocol) {
    Start({"--idle-timeout", "100", "--max-message", "256", "--log",
           testing::TempDir() + "vxi11_received.log"});
    auto watcher = Connect();
    const long w = Link(*watcher);
    {
        auto c = Connect();
        const long lid = Link(*c);
        EXPECT_EQ(Write(*c, lid, "SIM:REPL DROP").error, 0);
        // SendWrite is used since the connection may go before the write is answered, which Write
        // would count as a failure. Whatever comes is taken without a check, and the read then
        // gives the server the occasion to drop the reply if it has not yet.
        SendWrite(*c, lid, "*IDN?");
        c->Receive();
        SendRead(*c, lid, 100, 2000);
        EXPECT_TRUE(c->ClosedWithin(5000)) << "a dropped reply";
    }
    {
        auto c = Connect();
        const long lid = Link(*c);
        // The open message is what starts the 100 ms idle limit. The watcher sits idle through
        // both blocks with no message begun, and the query after them shows that its connection
        // stayed.
        EXPECT_EQ(Write(*c, lid, "*ID", 0).error, 0);
        EXPECT_TRUE(c->ClosedWithin(5000)) << "idle within a message";
    }
    EXPECT_EQ(Query(*watcher, w, "*IDN?"), kIdentity);
    // A message past the limit is refused as on the line protocol.
    // (a refused query still gets its empty answer).
    EXPECT_EQ(Query(*watcher, w, "*IDN?" + std::string(300, ' ')), "\n");
    EXPECT_EQ(Query(*watcher, w, "SYST:ERR?"), "-223,\"Too much data\"\n");
    // A held reply comes within the read's time.
    EXPECT_EQ(Write(*watcher, w, "SIM:DEL 50").error, 0);
    EXPECT_EQ(Query(*watcher, w, "*IDN?"), kIdentity);
    // Messages received over links are logged one a line, as those of the line protocol are,
    // although *IDN? was sent here without a newline.
    std::ifstream log(testing::TempDir() + "vxi11_received.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("SIM:REPL DROP\n*IDN?\n"), std::string::npos) << text.str();
}

TEST_F(Vxi11ServerTest, UnfinishedMessagesOfAllLinksStayWithinTheBound) {
    Start({"--max-message", "256", "--max-open-lines", "256"});
    auto idle = Connect();
    auto busy = Connect();
    const long li = Link(*idle), lb = Link(*busy);
    // 4 + 150 = 154 bytes here and 10 + 150 = 160 on the other link: each stays below the message
    // limit of 256, and only the sum of 314 passes the bound for open messages. The order decides
    // which goes, as this link is written to first and is then idle longer.
    EXPECT_EQ(Write(*idle, li, "*IDN" + std::string(150, ' '), 0).error, 0);
    EXPECT_EQ(Write(*busy, lb, "TRIG:SOUR?" + std::string(150, ' '), 0).error, 0);
    // Together past the bound: the link idle longest goes.
    EXPECT_TRUE(idle->ClosedWithin(5000));
    // An empty write that carries the end flag completes the message already held, so the
    // surviving link gets its answer.
    EXPECT_EQ(Write(*busy, lb, "").error, 0);
    EXPECT_EQ(Read(*busy, lb).data, "IMM\n");
}

// As an instrument switched off and on: the same ports, a fresh instrument.
TEST_F(Vxi11ServerTest, ARestartedSimulatorServesOnTheSamePorts) {
    const int core = sim_->Vxi11Port(), portmapper = sim_->PortmapperPort();
    {
        auto c = Connect();
        const long lid = Link(*c);
        // Changes a setting from its default, so that the IMM read after the restart proves a
        // fresh instrument and not just the same ports.
        EXPECT_EQ(Write(*c, lid, "TRIG:SOUR BUS").error, 0);
        ASSERT_TRUE(sim_->Restart()) << sim_->Error();
        EXPECT_TRUE(c->ClosedWithin(5000));
    }
    EXPECT_EQ(sim_->Vxi11Port(), core);
    EXPECT_EQ(sim_->PortmapperPort(), portmapper);
    auto c = Connect();
    const long lid = Link(*c);
    EXPECT_EQ(Query(*c, lid, "TRIG:SOUR?"), "IMM\n");
}

TEST_F(Vxi11ServerTest, ItsPortmapperAnswersGetPortOverTcpAndUdp) {
    struct Case {
        uint32_t program, version, protocol;
        int port;
    };
    // Only program, version and protocol together find the port. A wrong protocol, version or
    // program gives 0, which is the portmapper's way of saying that nothing is registered, not an
    // RPC error.
    const std::vector<Case> cases = {
        {DEVICE_CORE, 1, IPPROTO_TCP, sim_->Vxi11Port()},
        {DEVICE_CORE, 1, IPPROTO_UDP, 0},
        {DEVICE_CORE, 2, IPPROTO_TCP, 0},
        {100003, 3, IPPROTO_TCP, 0},
    };
    ASSERT_GT(sim_->PortmapperPort(), 0);
    RpcTestClient tcp(sim_->PortmapperPort());
    int udp = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(sim_->PortmapperPort()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Connecting a datagram socket sends nothing; it fixes the peer, so plain send and recv work
    // and datagrams from other addresses are not delivered.
    ASSERT_EQ(connect(udp, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    for (const Case& k : cases) {
        std::string args;
        // GETPORT takes four words; the fourth is a port, which a lookup ignores.
        for (uint32_t w : {k.program, k.version, k.protocol, 0u}) Put32(&args, w);
        const std::string call =
            RpcTestClient::CallRecord(9, 100000, 2, 3, nullptr, nullptr) + args;
        // Over TCP the call needs a record mark in front; over UDP the datagram is the record, so
        // the same bytes are sent bare below.
        ASSERT_TRUE(tcp.SendRaw(FrameRecord(call)));
        const RpcReply r = tcp.Receive();
        std::string port;
        Put32(&port, static_cast<uint32_t>(k.port));
        EXPECT_TRUE(r.came && r.acceptStat == 0) << k.program;
        EXPECT_EQ(r.body, port) << k.program << " over TCP";

        ASSERT_EQ(send(udp, call.data(), call.size(), 0), static_cast<ssize_t>(call.size()));
        pollfd p{udp, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 5000), 1);
        char datagram[512];
        const ssize_t got = recv(udp, datagram, sizeof datagram, 0);
        // An accepted reply has six words before its result: xid, message type, reply status,
        // verifier flavor, verifier length and accept status. With an empty verifier that is 24
        // bytes, and the port follows in the next 4.
        ASSERT_GE(got, 24);
        EXPECT_EQ(std::string(datagram + 24, static_cast<size_t>(got) - 24), port)
            << k.program << " over UDP";
    }
    close(udp);
}

}  // namespace
