#include "panels/algorithm/alg_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

const char* const kNotRegularReason = "It is not a regular file.";
const char* const kTooLargeReason = "It is larger than the instrument's algorithm memory.";

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Something the program must not open as a file: reading a FIFO or a device
// waits or never ends, writing one is no save.
bool IsSpecial(const struct stat& status) {
    return !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Opened without waiting (a FIFO nobody writes would hold the window), and
// only when what opened is no FIFO or device.
File OpenChecked(const std::string& path, int flags, const char* mode, std::string* reason) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        if (errno == ENXIO) *reason = kNotRegularReason;  // a FIFO nobody reads
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || IsSpecial(status)) {
        if (IsSpecial(status)) *reason = kNotRegularReason;
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, flags & O_APPEND);
    File file(::fdopen(fd, mode));
    if (!file) ::close(fd);
    return file;
}

}  // namespace

bool ReadAlgFile(const std::string& path, std::string* bytes, std::string* reason) {
    reason->clear();
    File file = OpenChecked(path, O_RDONLY, "rb", reason);
    if (!file) return false;
    struct stat status {};
    if (::fstat(::fileno(file.get()), &status) == 0 &&
        static_cast<uint64_t>(status.st_size) > kLongestAlgFile) {
        *reason = kTooLargeReason;
        return false;
    }
    std::string read;
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        read.append(chunk, n);
        if (read.size() > kLongestAlgFile) {  // it grew meanwhile
            *reason = kTooLargeReason;
            return false;
        }
    }
    // A folder opens but fails on the first read.
    if (std::ferror(file.get())) return false;
    *bytes = std::move(read);
    return true;
}

bool WriteAlgFile(const std::string& path, const std::string& bytes, std::string* reason) {
    reason->clear();
    // Looked at before it is opened: opening a device may already act.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && IsSpecial(status)) {
        *reason = kNotRegularReason;
        return false;
    }
    std::FILE* file = OpenChecked(path, O_WRONLY | O_CREAT | O_TRUNC, "wb", reason).release();
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes: a full disk may only show here.
    return std::fclose(file) == 0 && written;
}

std::string EditorTextOf(const std::string& fileBytes) {
    std::string text;
    text.reserve(fileBytes.size());
    for (size_t i = 0; i < fileBytes.size() && fileBytes[i] != '\0'; ++i) {
        const char c = fileBytes[i];
        if (c != '\r') {
            text.push_back(c);
            continue;
        }
        // CR CR LF and CR LF are one break each; a lone CR is a break of its own.
        if (fileBytes.compare(i, 3, "\r\r\n") == 0)
            i += 2;
        else if (fileBytes.compare(i, 2, "\r\n") == 0)
            i += 1;
        text.push_back('\n');
    }
    return text;
}

std::string FileBytesOf(const std::string& editorText) {
    std::string bytes;
    bytes.reserve(editorText.size() + editorText.size() / 8);
    for (char c : editorText) {
        if (c == '\n')
            bytes.append("\r\r\n");
        else
            bytes.push_back(c);
    }
    return bytes;
}
