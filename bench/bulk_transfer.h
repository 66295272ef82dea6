// What the bulk-transfer benchmarks share: the yardstick, a bare loopback
// socket moving the same bytes, and a lean blocking client of the simulator
// whose own cost stays near that yardstick.
#pragma once

#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace bulk_transfer {

// A bare TCP connection on 127.0.0.1 moving bytes, one side asking with a
// byte and the other sending them all in one call (download: the client
// sends them and waits for a byte back). Both sides' buffers are made once,
// as the simulator's and the client's are. Runs alternate with the
// simulator's, so that both see the same load of the machine.
class BareSocket {
public:
    BareSocket(size_t bytes, bool download);
    ~BareSocket();
    BareSocket(const BareSocket&) = delete;
    BareSocket& operator=(const BareSocket&) = delete;
    // Milliseconds of one transfer; negative when it failed.
    double MoveOnceMs();

private:
    void Serve();
    size_t bytes_;
    bool download_;
    int listener_ = -1;
    int fd_ = -1;
    std::vector<char> serverData_, clientData_;
    std::thread server_;
};

double Median(std::vector<double> values);

class LeanClient {
public:
    ~LeanClient();
    bool Connect(int port);
    bool Send(const std::string& bytes);  // as it stands, no newline added
    bool ReadLine(std::string* line);
    // A definite-length block reply and its newline, kept in a reused buffer;
    // *bytes is the block's data length.
    bool ReadBlock(size_t* bytes);

private:
    bool ReadExact(size_t count);  // into held_, after what it holds
    int fd_ = -1;
    std::vector<char> held_;
    size_t used_ = 0;  // bytes in held_ not yet taken
    size_t start_ = 0;
};

// One row of a benchmark table: size, ours, the bare socket, their ratio.
void PrintRow(const char* size, size_t bytes, double oursMs, double bareMs);
// How the time of the largest size grows against the smallest, beside the
// growth of the bytes.
void PrintGrowth(size_t firstBytes, double firstMs, size_t lastBytes, double lastMs);

}  // namespace bulk_transfer
