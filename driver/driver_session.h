// One open instrument: its VISA session and the message exchange the driver
// functions build on. Sends and reads may run in two threads at once only in
// the way the program does it: a device clear while another thread waits in a
// read.
#pragma once

#include <atomic>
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
    int32_t Send(const std::string& text);
    int32_t ReadMessage(std::string* reply);
    int32_t ReadBlock(size_t maxBytes, std::string* payload);
    int32_t ReadExact(char* buffer, size_t count);
    int32_t DrainMessage();
    int32_t CheckErrorQueue();
    int32_t AfterReadFailure(int32_t status);
    void SetBinaryReads(bool on);

    const VisaBinding* visa_;
    const ViSession manager_;
    const ViSession session_;
    const bool socket_;
    std::atomic<bool> errorDetection_{false};
    bool binaryReads_ = false;  // used by the reading thread only
};
