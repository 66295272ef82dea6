/*
 * Holds one append-mode file from Open until destruction; Write does nothing while no file is
 * open.
 */
#include "message_log.h"

MessageLog::~MessageLog() {
    if (file_) std::fclose(file_);
}

bool MessageLog::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "ab");
    return file_ != nullptr;
}

void MessageLog::Write(const std::string& message) {
    if (!file_) return;
    std::fwrite(message.data(), 1, message.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}
