/*
 * Puts its own message and beep handlers in place for as long as the object lives, and keeps what
 * they receive. Each box goes through Record, which stores the text, takes the next queued answer
 * and then calls the hook. One mutex guards the lists, the count and the hook.
 */
#include "message_recorder.h"

#include <algorithm>

#include "platform/beep.h"

MessageRecorder::MessageRecorder() {
    previousMessage_ =
        SetMessageHandler([this](const std::string& text, MsgButtons) { return Record(text); });
    previousBeep_ = SetBeepHandler([this] {
        std::lock_guard<std::mutex> lock(mutex_);
        ++beeps_;
    });
}

// Recorders that overlap must go in reverse order of creation, or an earlier one's handler would
// be put back after its object has gone.
MessageRecorder::~MessageRecorder() {
    SetBeepHandler(previousBeep_);
    SetMessageHandler(previousMessage_);
}

MsgAnswer MessageRecorder::Record(const std::string& text) {
    std::function<void(const std::string&)> hook;
    MsgAnswer answer = MsgAnswer::Ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(text);
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        }
        hook = hook_;
    }
    // The hook is a copy called with the mutex free, so it may call Messages or AnswerNext without
    // a deadlock. This box's answer is already taken, so one queued by the hook serves a later
    // box.
    if (hook) hook(text);
    return answer;
}

std::vector<std::string> MessageRecorder::Messages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

int MessageRecorder::Count(const std::string& text) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count(messages_.begin(), messages_.end(), text));
}

int MessageRecorder::Beeps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return beeps_;
}

// Queued answers and the hook stay in place.
void MessageRecorder::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
    beeps_ = 0;
}

void MessageRecorder::AnswerNext(MsgAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(answer);
}

void MessageRecorder::OnMessage(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    hook_ = std::move(hook);
}
