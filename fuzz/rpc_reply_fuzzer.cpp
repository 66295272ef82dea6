// Our VXI-11 client's reading of a host's replies: whatever comes back on the
// core channel, a read's call ends (done, refused or lost) once the bytes run
// out, and its reply never holds more than the room it was given nor writes
// past it. The first byte chooses the room; the rest is what the host sends.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "rpc_channel.h"
#include "vxi11_read_reply.h"
// Last: it names the procedures with macros.
#include "vxi11.h"

namespace {
constexpr size_t kMaxInput = 60000;  // within what a socket pair holds unread
constexpr char kGuard = '#';
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kMaxInput) return 0;
    const u_int room = data[0];
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    RpcChannel channel;
    FUZZ_CHECK(channel.Open(pair[0], DEVICE_CORE, DEVICE_CORE_VERSION, 1));
    FUZZ_CHECK(write(pair[1], data + 1, size - 1) == static_cast<ssize_t>(size - 1));
    shutdown(pair[1], SHUT_WR);
    std::vector<char> buffer(room + 16, kGuard);
    Vxi11ReadReply reply;
    reply.data = buffer.data();
    reply.room = room;
    Device_ReadParms asked{};
    asked.requestSize = room;
    const RpcChannel::Result result =
        channel.Call(device_read, reinterpret_cast<xdrproc_t>(xdr_Device_ReadParms), &asked,
                     reinterpret_cast<xdrproc_t>(DecodeVxi11ReadReply), &reply, 10000);
    FUZZ_CHECK(result == RpcChannel::Result::kDone || result == RpcChannel::Result::kRefused ||
               result == RpcChannel::Result::kLost);
    if (result == RpcChannel::Result::kDone) FUZZ_CHECK(reply.size <= room);
    for (size_t i = room; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == kGuard);
    close(pair[1]);
    return 0;
}
