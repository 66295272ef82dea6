#include "panels/algorithm/alg_file.h"

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadAlgFile(const std::string& path, std::string* bytes) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    std::string read;
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) read.append(chunk, n);
    // A folder opens but fails on the first read.
    if (std::ferror(file.get())) return false;
    *bytes = std::move(read);
    return true;
}

bool WriteAlgFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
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
