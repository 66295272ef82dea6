#include "call_trace.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "driver_status.h"
#include "ieee_block.h"

namespace {

constexpr size_t kShownChars = 160;  // of a long text; the rest is counted
constexpr size_t kShownValues = 4;   // of a block

// The calling thread's call in progress.
struct CallRecord {
    bool open = false;
    bool realBlocks = false;
    std::string detail;
    std::string exchanges;
};
thread_local CallRecord current;

struct TraceFile {
    std::FILE* file = nullptr;
    std::mutex mutex;  // lines from several threads never mix
};

TraceFile& Trace() {
    static TraceFile* trace = [] {
        auto* opened = new TraceFile;  // lives as long as the process
        const char* path = std::getenv("K5830_TRACE");
        if (!path || !*path) return opened;
        opened->file = std::fopen(path, "ae");
        if (!opened->file) {
            std::fprintf(stderr, "libkvd5830_32: cannot write the SCPI trace to %s: %s\n", path,
                         std::strerror(errno));
            return opened;
        }
        std::fprintf(opened->file, "# SCPI trace of the K5830 driver, process %ld\n",
                     static_cast<long>(getpid()));
        std::fflush(opened->file);
        return opened;
    }();
    return *trace;
}

void AppendEscaped(const char* text, size_t size, std::string* out) {
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out->append("\\n");
        } else if (c == '\r') {
            out->append("\\r");
        } else if (c < 0x20 || c > 0x7E) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out->append(hex);
        } else {
            out->push_back(static_cast<char>(c));
        }
    }
}

// Where a definite-length block starts in text and how long it is.
bool FindBlock(const std::string& text, size_t* header, size_t* bytes, size_t* length) {
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9') continue;
        const size_t width = static_cast<size_t>(text[at + 1] - '0');
        if (at + 2 + width > text.size()) continue;
        size_t n = 0;
        bool digits = true;
        for (size_t i = at + 2; i < at + 2 + width; ++i) {
            if (text[i] < '0' || text[i] > '9') digits = false;
            n = n * 10 + static_cast<size_t>(text[i] - '0');
        }
        if (!digits || at + 2 + width + n > text.size()) continue;
        *header = at;
        *bytes = at + 2 + width;
        *length = n;
        return true;
    }
    return false;
}

std::string FormatStatus(int32_t status) {
    if (status == 0) return "status 0";
    char code[32];
    std::snprintf(code, sizeof code, "status 0x%08" PRIX32, static_cast<uint32_t>(status));
    std::string text = code;
    if (const char* meaning = DriverStatusText(status))
        text.append(" (").append(meaning).append(")");
    return text;
}

std::string WallClock(std::chrono::system_clock::time_point when) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[48];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    std::snprintf(text + n, sizeof text - n, ".%06ld", static_cast<long>(micros % 1000000));
    return text;
}

}  // namespace

namespace call_trace {

bool On() { return Trace().file != nullptr; }

std::string BlockSummary(const std::string& payload, bool reals) {
    std::string text = "<block of " + std::to_string(payload.size()) + " bytes";
    if (reals && payload.size() % 8 == 0 && !payload.empty()) {
        const size_t count = payload.size() / 8;
        double values[kShownValues];
        const size_t shown = std::min(count, kShownValues);
        ieee_block::DecodeReals(payload.data(), shown, values);
        text.append(": ");
        for (size_t i = 0; i < shown; ++i) {
            char value[32];
            std::snprintf(value, sizeof value, "%s%.9g", i ? ", " : "", values[i]);
            text.append(value);
        }
        if (count > shown) text.append(", ...");
    } else if (!payload.empty()) {
        text.append(": \"");
        AppendEscaped(payload.data(), std::min(payload.size(), kShownValues * 8), &text);
        text.append(payload.size() > kShownValues * 8 ? "\"..." : "\"");
    }
    text.push_back('>');
    return text;
}

std::string Quoted(const std::string& text, bool realBlocks) {
    std::string out = "\"";
    size_t header = 0, bytes = 0, length = 0;
    if (FindBlock(text, &header, &bytes, &length)) {
        AppendEscaped(text.data(), bytes, &out);
        out.append(BlockSummary(text.substr(bytes, length), realBlocks));
        AppendEscaped(text.data() + bytes + length, text.size() - bytes - length, &out);
    } else {
        AppendEscaped(text.data(), std::min(text.size(), kShownChars), &out);
        if (text.size() > kShownChars)
            out.append("...(" + std::to_string(text.size()) + " characters)");
    }
    out.push_back('"');
    return out;
}

void Sent(const std::string& text) {
    if (!current.open) return;
    current.exchanges.append(" sent ").append(Quoted(text, current.realBlocks));
}

void Replied(const std::string& text) {
    if (!current.open) return;
    current.exchanges.append(" reply ").append(Quoted(text, false));
}

void RepliedBlock(const std::string& payload) {
    if (!current.open) return;
    current.exchanges.append(" reply ").append(BlockSummary(payload, true));
}

void Cleared() {
    if (!current.open) return;
    current.exchanges.append(" device clear");
}

}  // namespace call_trace

TracedCall::TracedCall(const char* function)
    : function_(function), active_(call_trace::On() && !current.open) {
    if (!active_) return;
    current.open = true;
    current.realBlocks = false;
    current.detail.clear();
    current.exchanges.clear();
    wallStart_ = std::chrono::system_clock::now();
    start_ = std::chrono::steady_clock::now();
}

TracedCall::~TracedCall() {
    if (active_ && !finished_) current.open = false;
}

void TracedCall::Note(const std::string& detail) {
    if (active_) current.detail.append(" ").append(detail);
}

void TracedCall::SendsReals() {
    if (active_) current.realBlocks = true;
}

int32_t TracedCall::Finish(int32_t status) {
    if (!active_ || finished_) return status;
    finished_ = true;
    current.open = false;
    const double took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
            .count();
    char duration[40];
    std::snprintf(duration, sizeof duration, " took %.3f ms\n", took);
    std::string line = WallClock(wallStart_);
    line.append(" ").append(function_).append(current.detail).append(current.exchanges);
    line.append(" ").append(FormatStatus(status)).append(duration);
    TraceFile& trace = Trace();
    std::lock_guard<std::mutex> lock(trace.mutex);
    std::fputs(line.c_str(), trace.file);
    std::fflush(trace.file);  // a line is in the file when its call returns
    return status;
}
