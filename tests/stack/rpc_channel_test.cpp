// The RPC channel under our VXI-11 link, against scripted replies on a
// socket pair: replies are matched to their call by number, fragments are
// joined, refusals, a closed peer, a silent one and a cancel end the call as
// they should, and a read's reply never writes past the room it was given.
#include "rpc_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "vxi11_read_reply.h"
// Last: it names the procedures with macros.
#include "vxi11.h"

namespace {

constexpr uint32_t kFirstXid = 100;

template <typename T>
xdrproc_t Xdr(bool_t (*routine)(XDR*, T*)) {
    return reinterpret_cast<xdrproc_t>(routine);
}

// A reply message's bytes.
std::string Encoded(rpc_msg* reply) {
    std::vector<char> buffer(4096);
    XDR xdrs;
    xdrmem_create(&xdrs, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
    EXPECT_TRUE(xdr_replymsg(&xdrs, reply));
    std::string message(buffer.data(), XDR_GETPOS(&xdrs));
    xdr_destroy(&xdrs);
    return message;
}

// One reply message: accepted with results, or with the refusal given.
std::string Reply(uint32_t xid, xdrproc_t results, void* value, accept_stat status = SUCCESS) {
    rpc_msg reply{};
    reply.rm_xid = xid;
    reply.rm_direction = REPLY;
    reply.rm_reply.rp_stat = MSG_ACCEPTED;
    reply.acpted_rply.ar_verf = opaque_auth{AUTH_NONE, nullptr, 0};
    reply.acpted_rply.ar_stat = status;
    reply.acpted_rply.ar_results.where = static_cast<caddr_t>(value);
    reply.acpted_rply.ar_results.proc = results;
    return Encoded(&reply);
}

// A reply that refuses the call's RPC version, naming the versions taken.
std::string DeniedReply(uint32_t xid, uint32_t low, uint32_t high) {
    rpc_msg reply{};
    reply.rm_xid = xid;
    reply.rm_direction = REPLY;
    reply.rm_reply.rp_stat = MSG_DENIED;
    reply.rjcted_rply.rj_stat = RPC_MISMATCH;
    reply.rjcted_rply.rj_vers.low = low;
    reply.rjcted_rply.rj_vers.high = high;
    return Encoded(&reply);
}

std::string NumberReply(uint32_t xid, u_long number) {
    return Reply(xid, Xdr(xdr_u_long), &number);
}

// message as a record of the given fragment sizes (the rest in the last).
std::string Record(const std::string& message, std::vector<size_t> cuts = {}) {
    std::string record;
    size_t at = 0;
    cuts.push_back(message.size());
    for (size_t i = 0; i < cuts.size(); ++i) {
        const size_t end =
            i + 1 == cuts.size() ? message.size() : std::min(at + cuts[i], message.size());
        uint32_t mark = static_cast<uint32_t>(end - at) | (i + 1 == cuts.size() ? 0x80000000u : 0);
        mark = htonl(mark);
        record.append(reinterpret_cast<const char*>(&mark), 4);
        record.append(message, at, end - at);
        at = end;
    }
    return record;
}

// A channel and the peer end of its socket pair.
class ChannelPair {
public:
    ChannelPair() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        peer = pair[1];
        opened = channel.Open(pair[0], DEVICE_CORE, DEVICE_CORE_VERSION, kFirstXid);
    }
    ~ChannelPair() {
        if (peer >= 0) close(peer);
    }
    void PeerSends(const std::string& bytes) const {
        ASSERT_EQ(write(peer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // A call whose reply is a number.
    RpcChannel::Result AskNumber(u_long* number, int timeoutMs = 5000) {
        Device_Link link = 1;
        return channel.Call(device_abort, Xdr(xdr_Device_Link), &link, Xdr(xdr_u_long), number,
                            timeoutMs);
    }

    RpcChannel channel;
    int peer = -1;
    bool opened = false;
};

TEST(RpcChannel, RepliesAreMatchedToTheirCall) {
    using R = RpcChannel::Result;
    u_long value = 0;
    struct Case {
        const char* what;
        std::string peer;
        bool closeAfter;
        R result;
        u_long number;
    };
    const Case cases[] = {
        {"the reply", Record(NumberReply(kFirstXid, 7)), false, R::kDone, 7},
        {"a late reply to an earlier call first",
         Record(NumberReply(kFirstXid - 1, 5)) + Record(NumberReply(kFirstXid, 7)), false, R::kDone,
         7},
        {"the reply in three fragments", Record(NumberReply(kFirstXid, 7), {3, 9}), false, R::kDone,
         7},
        {"the program refused", Record(Reply(kFirstXid, Xdr(xdr_u_long), &value, PROG_UNAVAIL)),
         false, R::kRefused, 0},
        // Its versions lie where an accepted reply has its verifier.
        {"the RPC version refused", Record(DeniedReply(kFirstXid, 0xFFFEFFF0u, 0x12345678u)), false,
         R::kRefused, 0},
        {"a reply cut short", Record(NumberReply(kFirstXid, 7)).substr(0, 20), true, R::kLost, 0},
        {"the peer closes", "", true, R::kLost, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelPair pair;
        ASSERT_TRUE(pair.opened);
        pair.PeerSends(c.peer);
        if (c.closeAfter) shutdown(pair.peer, SHUT_WR);
        u_long number = 0;
        EXPECT_EQ(pair.AskNumber(&number), c.result);
        EXPECT_EQ(number, c.number);
    }
}

TEST(RpcChannel, ASilentPeerTimesOutAndACancelEndsTheWait) {
    ChannelPair pair;
    ASSERT_TRUE(pair.opened);
    u_long number = 0;
    EXPECT_EQ(pair.AskNumber(&number, 50), RpcChannel::Result::kTimedOut);
    pair.channel.Cancel();
    EXPECT_EQ(pair.AskNumber(&number, 30000), RpcChannel::Result::kCancelled);
    pair.channel.ResetCancel();
    // The late reply to the first call is passed over; the third is answered.
    pair.PeerSends(Record(NumberReply(kFirstXid, 1)) + Record(NumberReply(kFirstXid + 2, 3)));
    EXPECT_EQ(pair.AskNumber(&number), RpcChannel::Result::kDone);
    EXPECT_EQ(number, 3u);
}

// A host that answers a read with more data than was asked for.
TEST(RpcChannel, AReadReplyNeverWritesPastItsRoom) {
    ChannelPair pair;
    ASSERT_TRUE(pair.opened);
    struct Case {
        u_int room;
        RpcChannel::Result result;
    };
    const Case cases[] = {{16, RpcChannel::Result::kDone},
                          {10, RpcChannel::Result::kDone},
                          {9, RpcChannel::Result::kRefused}};
    uint32_t xid = kFirstXid;
    for (const Case& c : cases) {
        char data[] = "0123456789";
        Device_ReadResp sent{};
        sent.reason = VXI11_REASON_END;
        sent.data.data_len = 10;
        sent.data.data_val = data;
        pair.PeerSends(Record(Reply(xid++, Xdr(xdr_Device_ReadResp), &sent)));
        std::vector<char> buffer(c.room + 8, '#');
        Vxi11ReadReply got;
        got.data = buffer.data();
        got.room = c.room;
        Device_ReadParms asked{};
        asked.requestSize = c.room;
        EXPECT_EQ(pair.channel.Call(device_read, Xdr(xdr_Device_ReadParms), &asked,
                                    reinterpret_cast<xdrproc_t>(DecodeVxi11ReadReply), &got, 5000),
                  c.result)
            << c.room;
        EXPECT_EQ(std::string(buffer.data() + c.room, 8), "########") << c.room;
        if (c.result == RpcChannel::Result::kDone) {
            EXPECT_EQ(got.size, 10u);
            EXPECT_EQ(std::string(buffer.data(), 10), "0123456789");
            EXPECT_EQ(got.reason, VXI11_REASON_END);
        }
    }
}

}  // namespace
