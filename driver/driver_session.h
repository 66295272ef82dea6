// One open instrument: its VISA session and the message exchange the driver
// functions build on. Sends and reads may run in two threads at once only in
// the way the program does it: a device clear while another thread waits in a
// read.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "visa_binding.h"

class DriverSession {
public:
    DriverSession(const VisaBinding* visa, ViSession manager, ViSession session, bool socket);

    // Sends text and its newline in one write, then checks the error queue
    // when detection is on.
    int32_t Command(const std::string& text);
    // Sends a query and reads its whole reply (without the terminator).
    int32_t Query(const std::string& text, std::string* reply);
    // A query without the error-queue check, for reading the queue itself.
    int32_t QueryUnchecked(const std::string& text, std::string* reply);
    // Sends a query whose reply is one definite-length block of at most
    // maxBytes; payload receives the block's bytes.
    int32_t QueryBlock(const std::string& text, size_t maxBytes, std::string* payload);

    int32_t SetTimeout(int32_t milliseconds);
    int32_t Clear();
    void SetErrorDetection(bool on) { errorDetection_ = on; }

private:
    // The time of one whole reply: the first read waits the session's
    // time-out, each later one what is left of it.
    class ReplyTime {
    public:
        explicit ReplyTime(DriverSession* session);
        ~ReplyTime();  // gives the session its own time-out back
        int32_t Read(char* buffer, size_t count, ViUInt32* got);
        bool Over() const;

    private:
        DriverSession* session_;
        std::chrono::steady_clock::time_point deadline_;
        bool forever_;
        bool started_ = false;
        bool narrowed_ = false;
    };

    int32_t Send(const std::string& text);
    // Before a query: a device clear that failed is tried again, and replies
    // already waiting (unasked ones) are thrown away.
    int32_t SendQuery(const std::string& text);
    int32_t DrainWaiting();
    int32_t ReadMessage(std::string* reply);
    int32_t ReadMessage(ReplyTime* time, std::string* reply);
    int32_t ReadText(ReplyTime* time, std::string* reply, size_t* received);
    int32_t ReadBytes(ReplyTime* time, size_t count, std::string* reply);
    int32_t ReadBlock(size_t maxBytes, std::string* payload);
    int32_t ReadExact(ReplyTime* time, char* buffer, size_t count);
    int32_t DrainMessage(ReplyTime* time);
    int32_t CheckErrorQueue();
    int32_t AfterReadFailure(int32_t status);
    void SetBinaryReads(bool on);

    const VisaBinding* visa_;
    const ViSession manager_;
    const ViSession session_;
    const bool socket_;
    std::atomic<bool> errorDetection_{false};
    std::atomic<ViUInt32> timeoutMs_{2000};  // the session's, as last set
    std::atomic<bool> outOfStep_{false};     // a time-out's device clear failed
    bool binaryReads_ = false;               // used by the reading thread only
};
