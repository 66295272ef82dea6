// The simulator's RPC reading: the records that come out of a byte stream do
// not depend on how the stream is cut into arrivals, none is longer than the
// limit, and Ready says whether Next has one. Each record is read as a call
// and its arguments as every VXI-11 argument type; what decodes encodes to
// bytes that decode and encode to the same bytes again. The portmapper
// answers every call and nothing else. The first bytes choose the limit and
// the cuts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "portmapper.h"
#include "rpc_message.h"
#include "rpc_record.h"
#include "stream_cuts.h"
#include "vxi11_server.h"
// Last: it names the procedures with macros.
#include "vxi11.h"

namespace {

using Outcome = std::vector<std::pair<RecordReader::Result, std::string>>;

void Drain(RecordReader& reader, Outcome* out) {
    std::string record;
    for (;;) {
        const bool ready = reader.Ready();
        const RecordReader::Result r = reader.Next(&record);
        FUZZ_CHECK(ready == (r != RecordReader::Result::kNone));
        if (r == RecordReader::Result::kNone) return;
        out->emplace_back(r, r == RecordReader::Result::kRecord ? record : std::string());
        if (r == RecordReader::Result::kGarbled) return;
    }
}

// lengthWord as the server gives it for the type.
template <typename T>
void RoundTrip(const std::string& record, const RpcCall& call, xdrproc_t proc,
               int lengthWord = -1) {
    T value{};
    if (DecodeArgs(record, call, proc, &value, lengthWord)) {
        const std::string once = EncodeResult(proc, &value);
        T again{};
        RpcCall start;  // from the first byte
        FUZZ_CHECK(DecodeArgs(once, start, proc, &again));
        FUZZ_CHECK(EncodeResult(proc, &again) == once);
        FreeArgs(proc, &again);
    }
    FreeArgs(proc, &value);
}

void ReadCall(const std::string& record) {
    RpcCall call;
    const CallHeader header = ParseCall(record, &call);
    std::string reply;
    static Portmapper portmapper;
    FUZZ_CHECK(portmapper.Answer(record, &reply) == (header != CallHeader::kGarbled));
    if (header != CallHeader::kCall) return;
    FUZZ_CHECK(call.argsOffset <= record.size());
    RoundTrip<Create_LinkParms>(record, call, (xdrproc_t)xdr_Create_LinkParms,
                                Vxi11Server::kCreateLinkLengthWord);
    RoundTrip<Device_WriteParms>(record, call, (xdrproc_t)xdr_Device_WriteParms,
                                 Vxi11Server::kWriteLengthWord);
    RoundTrip<Device_ReadParms>(record, call, (xdrproc_t)xdr_Device_ReadParms);
    RoundTrip<Device_GenericParms>(record, call, (xdrproc_t)xdr_Device_GenericParms);
    RoundTrip<Device_LockParms>(record, call, (xdrproc_t)xdr_Device_LockParms);
    RoundTrip<Device_Link>(record, call, (xdrproc_t)xdr_Device_Link);
    RoundTrip<Device_EnableSrqParms>(record, call, (xdrproc_t)xdr_Device_EnableSrqParms);
    RoundTrip<Device_DocmdParms>(record, call, (xdrproc_t)xdr_Device_DocmdParms,
                                 Vxi11Server::kDocmdLengthWord);
    RoundTrip<Device_RemoteFunc>(record, call, (xdrproc_t)xdr_Device_RemoteFunc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t limit = 1 + data[0] * 16u;  // small, so that limits are met often
    const uint8_t seed = data[1];
    const char* stream = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;

    RecordReader whole(limit);
    Outcome all;
    whole.Append(stream, length);
    Drain(whole, &all);

    RecordReader pieces(limit);
    Outcome cut;
    InPieces(stream, length, seed, [&](const char* from, size_t count) {
        pieces.Append(from, count);
        if (cut.empty() || cut.back().first != RecordReader::Result::kGarbled) Drain(pieces, &cut);
    });
    FUZZ_CHECK(all == cut);
    for (const auto& [result, record] : all) {
        FUZZ_CHECK(record.size() <= limit);
        if (result == RecordReader::Result::kRecord) ReadCall(record);
    }
    // The framing of one record reads back as that record.
    if (length <= limit) {
        RecordReader framed(limit);
        const std::string bytes = FrameRecord(std::string(stream, length));
        framed.Append(bytes.data(), bytes.size());
        std::string record;
        FUZZ_CHECK(framed.Next(&record) == RecordReader::Result::kRecord);
        FUZZ_CHECK(record == std::string(stream, length));
    }
    return 0;
}
