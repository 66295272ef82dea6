#include "platform/message_box.h"

#include <mutex>

#include "platform/modal_scope.h"

namespace {

std::mutex& HandlerMutex() {
    static std::mutex m;
    return m;
}

MessageHandler& Handler() {
    static MessageHandler h;
    return h;
}

}  // namespace

MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons) {
    MessageHandler h;
    {
        std::lock_guard<std::mutex> lock(HandlerMutex());
        h = Handler();
    }
    // Called outside the lock: a box may stay open for a long time and other
    // threads must still be able to show theirs.
    const CModalScope open;
    return h ? h(text, buttons) : MsgAnswer::Ok;
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    std::lock_guard<std::mutex> lock(HandlerMutex());
    MessageHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}
