// The simulated instrument's state and the execution of program messages.
// One model serves every connection, as one instrument would.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "algorithm_store.h"
#include "command_table.h"
#include "error_queue.h"
#include "measurement.h"
#include "reply_faults.h"
#include "sim_options.h"

// What executing one message produced.
struct MessageResult {
    bool hasResponse = false;
    std::string response;  // without the newline
    int busyMs = 0;        // the response may go out only after this time
    bool drop = false;     // close this connection
};

class InstrumentModel {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFirstChannel = 100;
    static constexpr int kChannels = 64;
    // The longest reply to one message, and the most entries a list parameter
    // may expand to; past either the unit fails with -223.
    static constexpr size_t kMaxReply = 16u << 20;
    static constexpr size_t kMaxListEntries = 4096;

    explicit InstrumentModel(const SimOptions& options);

    // caller: the faults of the client that sent it, which the fault
    // commands change (none: they change faults no client has).
    MessageResult Execute(const std::string& message, Clock::time_point now,
                          ClientFaults* caller = nullptr);
    ClientFaults& Caller() { return *caller_; }
    // A message the connection could not take (too long, not text).
    void RejectMessage(int code);
    void Advance(Clock::time_point now) { measurement.Advance(now); }

    // Queues an error and marks the call failed.
    void Fail(ScpiCall& call, int code, const std::string& message = std::string());
    // The channels of a list parameter (100..163); fails the call otherwise.
    bool Channels(ScpiCall& call, const std::string& parameter, std::vector<int>* channels);
    // The numbers of a list parameter in min..max; fails the call with -223
    // past kMaxListEntries, with badCode (and what) when it is no such list.
    bool List(ScpiCall& call, const std::string& parameter, int min, int max, int badCode,
              const std::string& what, std::vector<int>* numbers);
    // True when more bytes still fit in the reply of the message being
    // executed; fails the call with -223 otherwise. A query that builds a
    // long reply asks before it builds.
    bool ReplyFits(ScpiCall& call, size_t more);
    // The number of parameters must be one of those given; fails the call otherwise.
    bool ParamCount(ScpiCall& call, size_t min, size_t max);

    // Settings kept by header; per-channel ones hold one text per channel.
    std::string& Global(const std::string& key, const std::string& initial);
    std::array<std::string, kChannels>& PerChannel(const std::string& key,
                                                   const std::string& initial);
    void Reset();  // "*RST": the power-on state, without algorithms
    uint8_t StatusByte() const;

    const SimOptions options;
    Clock::time_point now;
    ErrorQueue errors;
    Measurement measurement;
    std::string dataFormat = "ASC";  // ASC, PACK or REAL
    uint8_t eventStatus = 0, eventEnable = 0, serviceEnable = 0;
    uint16_t operEvent = 0, operEnable = 0, quesEvent = 0, quesEnable = 0;
    std::map<std::string, std::vector<int>> scanLists;
    AlgorithmStore algorithms;
    bool dropRequested = false;
    FaultBoard faultBoard;

private:
    void ExecuteUnit(const std::string& text, std::vector<std::string>* path, MessageResult* result,
                     std::vector<std::string>* replies);

    CommandTable table_;
    ClientFaults unattached_{&faultBoard};
    ClientFaults* caller_ = &unattached_;
    size_t replyBytes_ = 0;  // of the message being executed, so far
    std::map<std::string, std::string> globals_;
    std::map<std::string, std::array<std::string, kChannels>> perChannel_;
};

const char* ScpiErrorText(int code);
