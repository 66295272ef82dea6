// What hostile load costs the simulator: the delay of a fresh client's
// "*IDN?" while 16 clients flood it with CVT queries, the framing cost of a
// long line arriving in small drops, and the first message after a long
// pause in a measurement over the longest scan list. Run by make bench.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "instrument_model.h"
#include "line_framer.h"
#include "plain_scpi_client.h"
#include "sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Durations stay in steady-clock units until here; the division to fractional milliseconds keeps
// sub-millisecond delays visible in the printed figures.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Counts the calling thread only, so a difference of two readings is valid only when both are
// taken on the same thread.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Sends batches of CVT queries and reads their replies until told to stop.
void Flood(int port, const std::atomic<bool>* stop, std::atomic<long>* answered) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    std::string batch;
    // Each query ends in a newline, so one send carries 200 requests and the thread then waits for
    // 200 reply lines.
    for (int i = 0; i < 200; ++i) batch += "SENS:DATA:CVT? (@0:511)\n";
    char chunk[65536];
    // The flag is looked at only between batches, so a flooder reads all the replies it has asked
    // for before it ends, and the join in FreshClientUnderFlood waits for that.
    while (!stop->load()) {
        // Without MSG_NOSIGNAL, writing to a connection the simulator has closed would raise
        // SIGPIPE and end the whole benchmark.
        if (send(fd, batch.data(), batch.size(), MSG_NOSIGNAL) <= 0) break;
        for (int lines = 0; lines < 200;) {
            ssize_t got = recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0) {
                close(fd);
                return;
            }
            // Replies are counted by their newlines, because recv may return half a line or many
            // lines at once; a line split over two chunks still counts once.
            lines += static_cast<int>(std::count(chunk, chunk + got, '\n'));
        }
        *answered += 200;
    }
    close(fd);
}

void FreshClientUnderFlood() {
    SimProcess sim;
    if (!sim.Running()) {
        std::printf("simulator did not start: %s\n", sim.Error().c_str());
        return;
    }
    // The flooders hold pointers to these two locals, so every path after the threads start has to
    // reach the join below before the function returns.
    std::atomic<bool> stop{false};
    std::atomic<long> answered{0};
    std::vector<std::thread> flooders;
    for (int i = 0; i < 16; ++i) flooders.emplace_back(Flood, sim.Port(), &stop, &answered);
    // Gives the 16 flooders time to connect and build up load before the first delay is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<double> delays;
    // A new client each time, so a delay covers the connection as well as the query. The first
    // failure ends the series, and the median then rests on the delays taken so far.
    for (int i = 0; i < 20; ++i) {
        PlainScpiClient fresh;
        std::string reply;
        auto start = Clock::now();
        if (!fresh.Connect(sim.Port()) || !fresh.Query("*IDN?", &reply)) break;
        delays.push_back(Ms(Clock::now() - start));
    }
    stop = true;
    for (auto& t : flooders) t.join();
    std::sort(delays.begin(), delays.end());
    if (delays.empty()) return;
    std::printf(
        "fresh client *IDN? under 16 CVT floods: median %.1f ms, worst %.1f ms "
        "(%ld flood queries answered)\n",
        delays[delays.size() / 2], delays.back(), answered.load());
}

void DrippedLine() {
    const std::string line = "ALG:DEF 'A','" + std::string(250000, 'x') + "'\n";
    // The limit of 262,144 is above the line's 250,015 bytes: 13 before the x's, 250,000 of them
    // and 2 after.
    LineFramer framer(256 << 10);
    std::string message;
    double cpu = CpuSeconds();
    // 556 drops, the last of 265 bytes. Asking for a message after each drop is the costly case:
    // the newline is the final byte, so a framer that searched from the start each time would scan
    // about 70 MB in all, which ScannedBytes would show.
    for (size_t at = 0; at < line.size(); at += 450) {
        framer.Append(line.data() + at, std::min<size_t>(450, line.size() - at));
        framer.Next(&message);
    }
    cpu = CpuSeconds() - cpu;
    std::printf("a 250 kB line in 450-byte drops: %.2f ms of CPU to frame, %zu bytes scanned\n",
                cpu * 1e3, framer.ScannedBytes());
}

void CatchUpAfterAPause() {
    InstrumentModel model{SimOptions()};
    auto now = InstrumentModel::Clock::now();
    // Channels 100:163 are 64 entries; seven such ranges make 448, and the closing 100:153 adds
    // 54, giving the 502 in the printed text.
    std::string list = "ROUT:SEQ:DEF (@100:163";
    for (int i = 1; i < 7; ++i) list += ",100:163";
    model.Execute(list + ",100:153);TRIG:COUNT 0;INIT", now);
    // Nobody waits for the hour: the model is handed its time as an argument, so only the later
    // message carries the jump, while the stopwatch below reads the real clock.
    now += std::chrono::hours(1);
    auto start = Clock::now();
    model.Execute("*IDN?", now);
    std::printf("first message after an hour of a 502-entry measurement: %.1f ms\n",
                Ms(Clock::now() - start));
}

}  // namespace

// The last two measurements work on objects in this process and run even when the simulator did
// not start.
int main() {
    FreshClientUnderFlood();
    DrippedLine();
    CatchUpAfterAPause();
    return 0;
}
