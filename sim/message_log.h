// Appends every received message to a file, one per line, as received.
#pragma once

#include <cstdio>
#include <string>

class MessageLog {
public:
    MessageLog() = default;
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    bool Open(const std::string& path);
    // Written at once, so that a reader of the file sees it straight away.
    void Write(const std::string& message);

private:
    std::FILE* file_ = nullptr;
};
