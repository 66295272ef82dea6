// A bare client of the simulator for tests that read back what the program
// under test sent: its own connection to the one simulated instrument,
// replies read with a time limit, definite-length blocks read by their length
// (an algorithm's source holds newlines).
//
//   SimClient client(stack.Sim().Port());
//   std::string source;
//   ASSERT_TRUE(client.AskBlock("ALG:DEF? 'ALG1'", &source));
#pragma once

#include <string>

class SimClient {
public:
    explicit SimClient(int port);  // 127.0.0.1 only
    ~SimClient();
    SimClient(const SimClient&) = delete;
    SimClient& operator=(const SimClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // The reply line to query, without its newline; "<timeout>" or "<closed>"
    // when none came.
    std::string Ask(const std::string& query, int timeoutMs = 5000);
    // The payload of the block that answers query; false when the reply is no
    // block or did not come whole.
    bool AskBlock(const std::string& query, std::string* payload, int timeoutMs = 5000);

private:
    bool Send(const std::string& message);
    // Reads until the buffer holds count bytes; false on time-out or close.
    bool Fill(size_t count, int timeoutMs);

    int fd_ = -1;
    std::string buffer_;
};
