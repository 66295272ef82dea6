// The simulator program over its socket: several clients at once, the log of
// received lines, input it must reject without falling over, held replies,
// and a clean stop on SIGTERM.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>

#include "sim_process.h"

namespace {

// A bare client: sends bytes, reads lines with a time limit.
class Client {
public:
    explicit Client(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~Client() { close(fd_); }
    bool Connected() const { return connected_; }
    bool Send(const std::string& bytes) {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // The next line, or "<timeout>" / "<closed>".
    std::string Line(int timeoutMs = 2000) {
        for (;;) {
            size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return "<timeout>";
            char chunk[4096];
            ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) return "<closed>";
            buffer_.append(chunk, static_cast<size_t>(got));
        }
    }
    std::string Ask(const std::string& query) {
        Send(query + "\n");
        return Line();
    }

private:
    int fd_;
    bool connected_ = false;
    std::string buffer_;
};

TEST(SimServer, ServesSeveralClientsAndLogsWhatArrives) {
    char dir[] = "/tmp/k5830-simsrv-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string log = std::string(dir) + "/received.log";
    {
        SimProcess sim({"--log", log, "--test-time", "1000"});
        ASSERT_TRUE(sim.Running()) << sim.Error();
        Client a(sim.Port()), b(sim.Port());
        ASSERT_TRUE(a.Connected() && b.Connected());
        EXPECT_EQ(a.Ask("trig:sour bus;:TRIG:SOUR?"), "BUS");
        EXPECT_EQ(b.Ask("TRIG:SOUR?"), "BUS");  // one instrument behind both

        // A held reply keeps its own client waiting, not the other one.
        auto start = std::chrono::steady_clock::now();
        a.Send("*TST?\n");
        EXPECT_EQ(b.Ask("*OPC?"), "1");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
        EXPECT_EQ(a.Line(), "0");
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(990));

        // Over-long and non-text messages are refused with an error; the
        // connection and the instrument go on.
        b.Send(std::string(2 << 20, 'A') + "\n");
        b.Send(std::string("TRIG:SOUR\x01\xff?\n", 13));
        EXPECT_EQ(b.Line(), "");  // the refused query's empty answer
        EXPECT_EQ(b.Ask("SYST:ERR?"), "-223,\"Too much data\"");
        EXPECT_EQ(b.Ask("SYST:ERR?"), "-101,\"Invalid character\"");
        EXPECT_EQ(a.Ask("*IDN?").rfind("MARROWAY-KELTIC,K5830,", 0), 0u);

        // A device clear throws away a held reply and is echoed.
        a.Send("*TST?\n&DCL 7\n");
        EXPECT_EQ(a.Line(), "&DCL 7");
        EXPECT_EQ(a.Ask("*OPC?"), "1");

        a.Send("SIM:DROP\n");
        EXPECT_EQ(a.Line(), "<closed>");
        EXPECT_EQ(b.Ask("*OPC?"), "1");
    }  // SIGTERM here
    std::ifstream file(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "trig:sour bus;:TRIG:SOUR?");
    EXPECT_EQ(lines[1], "TRIG:SOUR?");
    EXPECT_EQ(lines.back(), "*OPC?");
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("TRIG:SOUR\x01\xff?", 12)),
              lines.end());  // a refused line is logged as it came
    std::remove(log.c_str());
    rmdir(dir);
}

TEST(SimServer, GarbageAndAbandonedMessagesNeitherCrashNorStallIt) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client watcher(sim.Port());
    ASSERT_TRUE(watcher.Connected());
    std::mt19937 random(5830);
    for (int round = 0; round < 3; ++round) {
        {
            Client noisy(sim.Port());
            std::string noise(256 * 1024, '\0');
            for (char& c : noise) c = static_cast<char>(random());
            EXPECT_TRUE(noisy.Send(noise));
        }  // gone without a newline
        {
            Client abandoning(sim.Port());  // a block that never arrives in full
            EXPECT_TRUE(abandoning.Send("ALG:DEF 'A',#6100000/**/ x"));
        }
        {
            Client hungUp(sim.Port());  // asks and leaves before the answer
            EXPECT_TRUE(hungUp.Send("*TST?\nSENS:DATA:FIFO:ALL?\n"));
        }
        EXPECT_EQ(watcher.Ask("*OPC?"), "1") << "round " << round;
    }
    EXPECT_EQ(watcher.Ask("*IDN?").rfind("MARROWAY-KELTIC,K5830,", 0), 0u);
    EXPECT_TRUE(sim.Stop());  // still ends cleanly on SIGTERM
}

TEST(SimServer, AClientFloodingWhileItsReplyIsHeldIsCutOff) {
    SimProcess sim({"--test-time", "600000"});  // held for the whole flood, however slow
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client flooding(sim.Port()), watcher(sim.Port());
    ASSERT_TRUE(flooding.Connected() && watcher.Connected());
    std::string flood = "*TST?\n";
    while (flood.size() < (96u << 20)) flood += "*OPC?;*OPC?;*OPC?;*OPC?;*OPC?;*OPC?;*OPC?\n";
    EXPECT_FALSE(flooding.Send(flood));  // the simulator hung up before taking it all
    EXPECT_EQ(flooding.Line(), "<closed>");
    EXPECT_EQ(watcher.Ask("*OPC?"), "1");
}

TEST(SimServer, StopsOnSigtermAndRefusesBadOptions) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running());
    int port = sim.Port();
    EXPECT_TRUE(sim.Stop());
    Client late(port);
    EXPECT_FALSE(late.Connected());
    SimProcess bad({"--fifo-size", "many"});
    EXPECT_FALSE(bad.Running());
}

}  // namespace
