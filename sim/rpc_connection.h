// One TCP connection of an RPC server in the simulator: records in
// (RecordReader), framed replies out, both bounded; the server decides what
// the records mean.
#pragma once

#include <chrono>
#include <string>

#include "rpc_record.h"

class RpcConnection {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxOutput = 64u << 20;  // a client that never reads is dropped
    static constexpr size_t kReadAhead = 1u << 20;   // unsent replies before reading pauses

    RpcConnection(int fd, size_t maxRecord);
    ~RpcConnection();
    RpcConnection(const RpcConnection&) = delete;
    RpcConnection& operator=(const RpcConnection&) = delete;

    int Fd() const { return fd_; }
    // Takes what arrived, a bounded share a round; false when the peer went away.
    bool Receive(Clock::time_point now);
    RecordReader::Result NextRecord(std::string* record) { return reader_.Next(record); }
    // Queues reply as one record; false past kMaxOutput.
    bool Send(const std::string& reply);
    // Sends what it can; false when the peer went away.
    bool Flush();
    bool HasOutput() const { return sent_ < output_.size(); }
    bool OutputBacklog() const { return output_.size() - sent_ >= kReadAhead; }
    // In the middle of a record, and since when nothing arrived.
    bool Unfinished() const { return reader_.Unfinished(); }
    // A whole record waits to be taken.
    bool Ready() const { return reader_.Ready(); }
    Clock::time_point LastArrival() const { return lastArrival_; }

private:
    int fd_;
    RecordReader reader_;
    std::string output_;
    size_t sent_ = 0;
    Clock::time_point lastArrival_;
};
