#include "call_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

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
    std::string line;
};
thread_local CallRecord current;

// The open trace and its writer thread: a call only appends its line to
// pending, so no caller ever waits for the disk.
class TraceFile {
public:
    TraceFile() {
        const char* path = std::getenv("K5830_TRACE");
        if (!path || !*path) return;
        std::string problem;
        std::FILE* file = OpenRegular(path, &problem);
        if (!file) {
            std::fprintf(stderr, "libkvd5830_32: cannot write the SCPI trace to %s: %s\n", path,
                         problem.c_str());
            return;
        }
        // The writer thread keeps what it uses alive, so that at exit it may
        // be left behind in a write that does not end.
        shared_ = std::make_shared<Shared>();
        shared_->file = file;
        shared_->path = path;
        shared_->pending = "# SCPI trace of the K5830 driver, process " +
                           std::to_string(static_cast<long>(getpid())) + "\n";
        writer_ = std::thread([shared = shared_] { Write(*shared); });
    }
    // At exit or when the library is unloaded: what is pending is written,
    // for a moment at most.
    ~TraceFile() {
        if (!shared_) return;
        std::unique_lock<std::mutex> lock(shared_->mutex);
        shared_->stopping = true;
        shared_->wake.notify_one();
        if (!shared_->wake.wait_for(lock, kExitWait, [this] { return shared_->done; })) {
            lock.unlock();
            writer_.detach();
            return;
        }
        lock.unlock();
        writer_.join();
        std::fclose(shared_->file);
    }
    bool Open() const { return shared_ != nullptr; }
    void Add(const std::string& line) {
        if (!shared_) return;
        Shared& s = *shared_;
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.failed) return;  // said once on standard error
            if (s.pending.size() + line.size() > kMaxPending) {
                ++s.lost;  // the disk does not keep up: the line goes, the caller does not wait
                return;
            }
            const size_t before = s.pending.size();
            s.pending.append(line);
            // The writer is woken once for a batch, not for every line.
            wake = (s.idle && before == 0) || (before < kBatch && s.pending.size() >= kBatch);
        }
        if (wake) s.wake.notify_one();
    }

private:
    static constexpr size_t kMaxPending = 64u << 20;
    static constexpr size_t kBatch = 256u << 10;
    static constexpr std::chrono::milliseconds kGather{20};
    static constexpr std::chrono::seconds kExitWait{2};

    struct Shared {
        std::FILE* file = nullptr;
        std::string path;
        std::mutex mutex;
        std::condition_variable wake;  // the writer's, and the end of the writer at exit
        std::string pending;
        size_t lost = 0;
        bool idle = false;
        bool stopping = false;
        bool failed = false;  // a write failed: nothing more is traced
        bool done = false;    // the writer has ended
    };

    // Opens path for appending without waiting (a FIFO nobody reads would
    // hold the first call for ever) and takes only a regular file.
    static std::FILE* OpenRegular(const char* path, std::string* problem) {
        const int fd =
            ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        struct stat status {};
        if (fd < 0) {
            *problem = errno == ENXIO ? "not a regular file" : std::strerror(errno);
            return nullptr;
        }
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            *problem = "not a regular file";
            return nullptr;
        }
        ::fcntl(fd, F_SETFL, O_APPEND);
        std::FILE* file = ::fdopen(fd, "a");
        if (!file) {
            *problem = std::strerror(errno);
            ::close(fd);
        }
        return file;
    }

    // Waits for a first line, gathers more for a moment, writes them at once.
    // A failed write is named once on standard error and ends the trace.
    static void Write(Shared& s) {
        std::string lines;
        std::unique_lock<std::mutex> lock(s.mutex);
        for (;;) {
            s.idle = true;
            s.wake.wait(lock, [&s] { return !s.pending.empty() || s.lost || s.stopping; });
            s.idle = false;
            s.wake.wait_for(lock, kGather,
                            [&s] { return s.stopping || s.pending.size() >= kBatch; });
            lines.swap(s.pending);
            const size_t lost = std::exchange(s.lost, 0);
            const bool last = s.stopping;
            lock.unlock();
            bool written = std::fwrite(lines.data(), 1, lines.size(), s.file) == lines.size();
            if (written && lost)
                written =
                    std::fprintf(s.file, "# %zu lines lost: the disk did not keep up\n", lost) > 0;
            written = std::fflush(s.file) == 0 && written;
            const int error = errno;
            lines.clear();
            lock.lock();
            if (!written && !s.failed) {
                s.failed = true;
                s.pending.clear();
                std::fprintf(stderr, "libkvd5830_32: cannot write the SCPI trace to %s: %s\n",
                             s.path.c_str(), std::strerror(error));
            }
            if (last && s.pending.empty()) {
                s.done = true;
                s.wake.notify_all();
                return;
            }
        }
    }

    std::shared_ptr<Shared> shared_;
    std::thread writer_;
};

TraceFile& Trace() {
    static TraceFile trace;
    return trace;
}

// The line callback: taken around each call of it, so clearing it waits for
// a call still running on another thread.
std::mutex callbackLock;
call_trace::LineCallback callback = nullptr;
void* callbackContext = nullptr;
std::atomic<bool> callbackSet{false};

void HandToCallback(const std::string& line) {
    if (!callbackSet.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(callbackLock);
    if (callback) callback(line.c_str(), callbackContext);
}

bool Plain(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; }

void AppendEscaped(const char* text, size_t size, std::string* out) {
    size_t i = 0;
    while (i < size) {
        size_t run = i;  // plain characters go in one piece
        while (run < size && Plain(static_cast<unsigned char>(text[run]))) ++run;
        out->append(text + i, run - i);
        if (run == size) return;
        const unsigned char c = static_cast<unsigned char>(text[run]);
        if (c == '"' || c == '\\') {
            out->push_back('\\');
            out->push_back(static_cast<char>(c));
        } else if (c == '\n') {
            out->append("\\n");
        } else if (c == '\r') {
            out->append("\\r");
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            const char hex[] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
            out->append(hex, sizeof hex);
        }
        i = run + 1;
    }
}

// Appends value in its shortest exact form, without the cost of printf.
void AppendNumber(double value, std::string* out) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out->append(text, static_cast<size_t>(end - text));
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

void AppendStatus(int32_t status, std::string* out) {
    if (status == 0) {
        out->append("status 0");
        return;
    }
    char code[32];
    std::snprintf(code, sizeof code, "status 0x%08" PRIX32, static_cast<uint32_t>(status));
    out->append(code);
    if (const char* meaning = DriverStatusText(status))
        out->append(" (").append(meaning).append(")");
}

void AppendWallClock(std::chrono::system_clock::time_point when, std::string* out) {
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    // The date and time of day change once a second: each thread keeps its last.
    thread_local std::time_t keptSecond = -1;
    thread_local char kept[32];
    if (seconds != keptSecond) {
        std::tm local{};
        localtime_r(&seconds, &local);
        std::strftime(kept, sizeof kept, "%Y-%m-%d %H:%M:%S", &local);
        keptSecond = seconds;
    }
    char fraction[7] = {'.'};
    long part = static_cast<long>(micros % 1000000);
    for (int i = 6; i >= 1; --i, part /= 10) fraction[i] = static_cast<char>('0' + part % 10);
    out->append(kept).append(fraction, 7);
}

void AppendBlockSummary(const char* payload, size_t size, bool reals, std::string* out) {
    out->append("<block of ").append(std::to_string(size)).append(" bytes");
    if (reals && size % 8 == 0 && size > 0) {
        const size_t count = size / 8;
        double values[kShownValues];
        const size_t shown = std::min(count, kShownValues);
        ieee_block::DecodeReals(payload, shown, values);
        out->append(": ");
        for (size_t i = 0; i < shown; ++i) {
            if (i) out->append(", ");
            AppendNumber(values[i], out);
        }
        if (count > shown) out->append(", ...");
    } else if (size > 0) {
        out->append(": \"");
        AppendEscaped(payload, std::min(size, kShownValues * 8), out);
        out->append(size > kShownValues * 8 ? "\"..." : "\"");
    }
    out->push_back('>');
}

}  // namespace

namespace call_trace {

bool On() { return Trace().Open() || callbackSet.load(std::memory_order_acquire); }

void SetLineCallback(LineCallback function, void* context) {
    std::lock_guard<std::mutex> lock(callbackLock);
    callback = function;
    callbackContext = function ? context : nullptr;
    callbackSet.store(function != nullptr, std::memory_order_release);
}

void AppendQuoted(const std::string& text, bool realBlocks, std::string* out) {
    out->push_back('"');
    size_t header = 0, bytes = 0, length = 0;
    if (FindBlock(text, &header, &bytes, &length)) {
        AppendEscaped(text.data(), bytes, out);
        AppendBlockSummary(text.data() + bytes, length, realBlocks, out);
        AppendEscaped(text.data() + bytes + length, text.size() - bytes - length, out);
    } else {
        AppendEscaped(text.data(), std::min(text.size(), kShownChars), out);
        if (text.size() > kShownChars)
            out->append("...(").append(std::to_string(text.size())).append(" characters)");
    }
    out->push_back('"');
}

void Sent(const std::string& text) {
    CallRecord& record = current;
    if (!record.open) return;
    record.exchanges.append(" sent ");
    AppendQuoted(text, record.realBlocks, &record.exchanges);
}

void Replied(const std::string& text) {
    CallRecord& record = current;
    if (!record.open) return;
    record.exchanges.append(" reply ");
    AppendQuoted(text, false, &record.exchanges);
}

void RepliedBlock(const std::string& payload) {
    CallRecord& record = current;
    if (!record.open) return;
    record.exchanges.append(" reply ");
    AppendBlockSummary(payload.data(), payload.size(), true, &record.exchanges);
}

void Cleared() {
    if (!current.open) return;
    current.exchanges.append(" device clear");
}

}  // namespace call_trace

TracedCall::TracedCall(const char* function)
    : function_(function), active_(call_trace::On() && !current.open) {
    if (!active_) return;
    CallRecord& record = current;
    record.open = true;
    record.realBlocks = false;
    record.detail.clear();
    record.exchanges.clear();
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
    char duration[32];
    const auto end =
        std::to_chars(duration, duration + sizeof duration, took, std::chars_format::fixed, 3).ptr;
    CallRecord& record = current;
    std::string& line = record.line;  // its room is kept from call to call
    line.clear();
    AppendWallClock(wallStart_, &line);
    line.append(" ").append(function_).append(record.detail).append(record.exchanges);
    line.append(" ");
    AppendStatus(status, &line);
    line.append(" took ").append(duration, static_cast<size_t>(end - duration)).append(" ms");
    HandToCallback(line);
    if (!Trace().Open()) return status;
    line.push_back('\n');
    Trace().Add(line);
    return status;
}
