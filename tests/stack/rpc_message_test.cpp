// The simulator's RPC layer without a socket: record marking cut any way,
// the call header, and arguments whose announced length passes the record.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "rpc_message.h"
#include "rpc_record.h"
#include "vxi11_server.h"
// Last: it names the procedures with macros.
#include "vxi11.h"

namespace {

// Each value becomes four bytes, so the ten words of a plain call header fill the 40 bytes that
// ParseCall's first case expects before the arguments.
std::string Words(std::initializer_list<uint32_t> words) {
    std::string out;
    for (uint32_t w : words) Put32(&out, w);
    return out;
}

// FrameRecord marks its payload as the last fragment by the top bit of the mark. Masking the first
// byte with 0x7f clears that bit and keeps the length: for "ab" the mark 80 00 00 02 becomes 00 00
// 00 02, and the reader has to wait for more.
std::string Fragment(const std::string& payload, bool last) {
    std::string framed = FrameRecord(payload);
    if (!last) framed[0] = static_cast<char>(framed[0] & 0x7f);
    return framed;
}

TEST(RecordReader, GivesTheSameRecordsHoweverTheStreamIsCut) {
    using R = RecordReader::Result;
    // What Next must give, in order, for the stream. A garbled entry has empty text because the
    // loop below records no text for it.
    struct Case {
        const char* name;
        std::string stream;
        size_t limit;
        std::vector<std::pair<R, std::string>> records;
    };
    // The limit holds for the joined record, not just for one fragment: 10 and 7 bytes each fit in
    // 16, but their sum of 17 is garbled. The unfinished record is cut to 5 bytes, its whole mark
    // and one of two payload bytes, so it must yield nothing.
    const std::vector<Case> cases = {
        {"one record", FrameRecord("abcd"), 16, {{R::kRecord, "abcd"}}},
        {"two records",
         FrameRecord("ab") + FrameRecord("cdef"),
         16,
         {{R::kRecord, "ab"}, {R::kRecord, "cdef"}}},
        {"fragments",
         Fragment("ab", false) + Fragment("", false) + Fragment("cd", true),
         16,
         {{R::kRecord, "abcd"}}},
        {"an empty record", FrameRecord(""), 16, {{R::kRecord, ""}}},
        {"at the limit",
         FrameRecord(std::string(16, 'x')),
         16,
         {{R::kRecord, std::string(16, 'x')}}},
        {"a fragment past the limit",
         FrameRecord("ok") + FrameRecord(std::string(17, 'x')),
         16,
         {{R::kRecord, "ok"}, {R::kGarbled, ""}}},
        {"fragments adding up past it",
         Fragment(std::string(10, 'x'), false) + Fragment("1234567", true),
         16,
         {{R::kGarbled, ""}}},
        {"an unfinished record",
         FrameRecord("ab") + Fragment("cd", true).substr(0, 5),
         16,
         {{R::kRecord, "ab"}}},
    };
    for (const Case& k : cases) {
        // The first size delivers the stream in one Append, 1 splits every mark, and 3 puts the
        // cuts out of step with the four-byte marks.
        for (size_t piece : {k.stream.size() + 1, size_t{1}, size_t{3}}) {
            RecordReader reader(k.limit);
            std::vector<std::pair<R, std::string>> got;
            for (size_t at = 0; at < k.stream.size(); at += piece) {
                reader.Append(k.stream.data() + at, std::min(piece, k.stream.size() - at));
                std::string record;
                // One Append can complete several records, so the reader is emptied before the
                // next piece goes in.
                for (;;) {
                    // Asked before Next, which takes the record out. Ready has to be true for a
                    // garbled stream as well, or a caller that waits for it would never learn of
                    // the error.
                    const bool ready = reader.Ready();
                    const R r = reader.Next(&record);
                    EXPECT_EQ(ready, r != R::kNone) << k.name;
                    if (r == R::kNone) break;
                    got.emplace_back(r, r == R::kRecord ? record : "");
                    if (r == R::kGarbled) break;
                }
                // The break above leaves only the inner loop. This one stops the feeding too,
                // since no further record is expected once the stream is garbled.
                if (!got.empty() && got.back().first == R::kGarbled) break;
            }
            EXPECT_EQ(got, k.records) << k.name << " in pieces of " << piece;
        }
    }
}

TEST(ParseCall, TellsCallsFromWhatIsNone) {
    // The procedure and the offset are compared only where the header is a call.
    struct Case {
        const char* name;
        std::string record;
        CallHeader header;
        uint32_t procedure;
        size_t argsOffset;
    };
    // The credentials take 16 bytes and the empty verifier 8. After the six leading words, 24
    // bytes, the arguments therefore start at 48.
    const std::string auth = Words({1, 8, 0, 0}) + Words({0, 0});  // AUTH_SYS with 8 bytes
    // A length of 404 is a multiple of four and all its bytes are there, so only the 400-byte
    // bound can reject it. The last case announces 40 bytes of credentials but holds 4.
    const std::vector<Case> cases = {
        {"a call", Words({1, 0, 2, 100000, 2, 3, 0, 0, 0, 0, 42}), CallHeader::kCall, 3, 40},
        {"credentials", Words({1, 0, 2, 100000, 2, 3}) + auth + Words({42}), CallHeader::kCall, 3,
         48},
        {"RPC version 3", Words({1, 0, 3, 100000, 2, 3, 0, 0, 0, 0}), CallHeader::kRpcMismatch, 0,
         0},
        {"a reply", Words({1, 1, 0, 0, 0, 0}), CallHeader::kGarbled, 0, 0},
        {"too short", Words({1, 0, 2, 100000, 2}), CallHeader::kGarbled, 0, 0},
        {"no verifier", Words({1, 0, 2, 100000, 2, 3, 0, 0}), CallHeader::kGarbled, 0, 0},
        {"credentials past 400 bytes",
         Words({1, 0, 2, 100000, 2, 3, 1, 404}) + std::string(404, 0) + Words({0, 0}),
         CallHeader::kGarbled, 0, 0},
        {"credentials past the record", Words({1, 0, 2, 100000, 2, 3, 1, 40, 0}),
         CallHeader::kGarbled, 0, 0},
    };
    for (const Case& k : cases) {
        RpcCall call;
        EXPECT_EQ(ParseCall(k.record, &call), k.header) << k.name;
        if (k.header != CallHeader::kCall) continue;
        EXPECT_EQ(call.procedure, k.procedure) << k.name;
        EXPECT_EQ(call.argsOffset, k.argsOffset) << k.name;
    }
}

// The peak of the process's address space, in bytes.
size_t PeakBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel gives the figure in kB, hence the factor 1024; stoull skips the blanks before the
    // number and stops at the unit. Being a high-water mark, it still shows an allocation that has
    // since been freed.
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmPeak:") == 0) return std::stoull(line.substr(7)) * 1024;
    return 0;
}

// The XDR routines allocate the length an opaque field announces before they
// look for its bytes: a short record must not make the server allocate it.
TEST(DecodeArgs, ALengthPastTheRecordAllocatesNothing) {
    struct Case {
        const char* name;
        xdrproc_t proc;
        int lengthWord;
        std::string args;
    };
    // Stands as the fourth, fifth and eighth argument word in the three cases, each time with a
    // single word behind it.
    constexpr uint32_t kHuge = 0xC0000000u;  // 3 GiB
    const std::vector<Case> cases = {
        {"create_link", (xdrproc_t)xdr_Create_LinkParms, Vxi11Server::kCreateLinkLengthWord,
         Words({7, 0, 0, kHuge, 0})},
        {"device_write", (xdrproc_t)xdr_Device_WriteParms, Vxi11Server::kWriteLengthWord,
         Words({1, 0, 0, 8, kHuge, 0})},
        {"device_docmd", (xdrproc_t)xdr_Device_DocmdParms, Vxi11Server::kDocmdLengthWord,
         Words({1, 0, 0, 0, 1, 1, 4, kHuge, 0})},
    };
    for (const Case& k : cases) {
        // Procedure 11 serves all three cases because the decoding routine comes from the case,
        // not from the header.
        const std::string record = Words({1, 0, 2, DEVICE_CORE, 1, 11, 0, 0, 0, 0}) + k.args;
        RpcCall call;
        ASSERT_EQ(ParseCall(record, &call), CallHeader::kCall);
        // In a child of its own, so that each case starts below the peak.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Shared storage for the three argument types; k.proc decides which of them is in use.
            union {
                Create_LinkParms link;
                Device_WriteParms write;
                Device_DocmdParms docmd;
            } value{};
            const size_t before = PeakBytes();
            const bool decoded = DecodeArgs(record, call, k.proc, &value, k.lengthWord);
            FreeArgs(k.proc, &value);
            // The child reports by exit status, as a failed expectation in it would not reach the
            // parent: 1 for decoded, 2 for a peak at least 1 GiB higher, 0 for the wanted outcome.
            // That threshold lies well under the announced 3 GiB and well above ordinary growth.
            // _exit skips the exit handlers and buffered output inherited from the parent.
            _exit(decoded ? 1 : PeakBytes() - before >= (size_t{1} << 30) ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status to judge, so it fails here.
        ASSERT_TRUE(WIFEXITED(status)) << k.name;
        EXPECT_NE(WEXITSTATUS(status), 1) << k.name << ": decoded";
        EXPECT_NE(WEXITSTATUS(status), 2) << k.name << ": allocated the announced length";
    }
}

}  // namespace
