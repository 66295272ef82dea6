// Records every message box and beep, answers the boxes from a queue (Ok
// once it is empty), and puts back the handlers it replaced when it goes.
// Safe from any thread: a worker's box is recorded like any other.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/message_box.h"

class MessageRecorder {
public:
    MessageRecorder();
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> Messages() const;  // the texts, in order
    int Count(const std::string& text) const;
    int Beeps() const;
    void Clear();
    // The next box is answered with answer (queued in order).
    void AnswerNext(MsgAnswer answer);
    // Runs for each box once it is recorded, on the thread showing it (to see
    // the program's state at that moment); an empty function removes it.
    void OnMessage(std::function<void(const std::string&)> hook);

private:
    MsgAnswer Record(const std::string& text);

    MessageHandler previousMessage_;
    std::function<void()> previousBeep_;
    mutable std::mutex mutex_;
    std::vector<std::string> messages_;
    std::deque<MsgAnswer> answers_;
    std::function<void(const std::string&)> hook_;
    int beeps_ = 0;
};
