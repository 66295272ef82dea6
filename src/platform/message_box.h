// The one way the program shows a message box. Callers pass the text and the
// buttons and get the answer; the installed handler decides how it is shown.
// The program installs the Qt handler (qt_message_box.h); tests install a
// recorder. Without a handler every box answers Ok at once.
#pragma once

#include <functional>
#include <string>

enum class MsgButtons { Ok, OkCancel };
enum class MsgAnswer { Ok, Cancel };

using MessageHandler = std::function<MsgAnswer(const std::string& text, MsgButtons buttons)>;

// Shows text with the given buttons and returns the operator's answer.
// Safe to call from any thread.
MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons = MsgButtons::Ok);

// Replaces the handler; returns the previous one so a test can put it back.
MessageHandler SetMessageHandler(MessageHandler handler);
