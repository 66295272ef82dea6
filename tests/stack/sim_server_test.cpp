// The simulator program over its socket: several clients at once, the log of
// received lines, input it must reject without falling over, held replies,
// and a clean stop on SIGTERM.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "algorithm_store.h"
#include "sim_process.h"
#include "sim_server.h"

namespace {

// A bare client: sends bytes, reads lines with a time limit.
class Client {
public:
    explicit Client(int port, bool connectNow = true) : port_(port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // Each send goes at once, so what one client sent arrives before what
        // another sends after it.
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (connectNow) Connect();
    }
    bool Connect() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        return connected_;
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
            const std::string failed = Fill(timeoutMs);
            if (!failed.empty()) return failed;
        }
    }
    std::string Ask(const std::string& query, int timeoutMs = 2000) {
        Send(query + "\n");
        return Line(timeoutMs);
    }
    // Reads until count bytes wait unread; what waits, or "" on a time-out.
    std::string Gather(size_t count, int timeoutMs = 2000) {
        while (buffer_.size() < count)
            if (!Fill(timeoutMs).empty()) return "";
        return buffer_;
    }

private:
    // Appends what arrives next; "" when it did, else "<timeout>" / "<closed>".
    std::string Fill(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return "<timeout>";
        char chunk[4096];
        ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) return "<closed>";
        buffer_.append(chunk, static_cast<size_t>(got));
        return "";
    }
    int port_;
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
        b.Send(std::string(AlgorithmStore::kMaxBytes + 1, 'A') + "\n");
        b.Send(std::string("TRIG:SOUR\x01\xff?\n", 13));
        EXPECT_EQ(b.Line(60000), "");  // the refused query's empty answer, after 16 MiB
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

// Device clear echoes count against the cap on unsent output like any reply:
// a client sending clears and never reading is cut off.
TEST(SimServer, DeviceClearEchoesCountAgainstTheOutputCap) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client clearing(sim.Port()), watcher(sim.Port());
    ASSERT_TRUE(clearing.Connected() && watcher.Connected());
    const std::string line = "&DCL " + std::string(200000, '7') + "\n";
    bool sentAll = true;
    for (size_t sent = 0; sentAll && sent < (96u << 20); sent += line.size())
        sentAll = clearing.Send(line);
    EXPECT_FALSE(sentAll);  // the simulator hung up before taking it all
    std::string last;
    while ((last = clearing.Line(10000)).compare(0, 4, "&DCL") == 0) {
    }
    EXPECT_EQ(last, "<closed>");
    EXPECT_EQ(watcher.Ask("*OPC?"), "1");
}

// A definite-length block that never ends does not swallow a device clear:
// the clear is echoed and the client's next message is its own again.
// "SIM:REPL" turns the next reply into a fault, once: a dropped connection,
// garbage, a 100 KiB line, or bytes that never end until a device clear,
// whose echo then comes on a line of its own.
TEST(SimServer, AReplyFaultTurnsTheNextReplyOnce) {
    SimProcess sim({"--faults"});
    ASSERT_TRUE(sim.Running()) << sim.Error();
    struct Case {
        const char* fault;
        std::function<void(Client&)> check;  // after the fault and the query
    };
    const std::vector<Case> cases = {
        {"GARB", [](Client& c) { EXPECT_EQ(c.Line(), "\x01\xfe?@!garbage\x80"); }},
        {"LONG", [](Client& c) { EXPECT_EQ(c.Line(), std::string(100 * 1024, 'A')); }},
        {"NORM", [](Client& c) { EXPECT_EQ(c.Line(), "IMM"); }},
        {"DROP", [](Client& c) { EXPECT_EQ(c.Line(), "<closed>"); }},
        {"ENDL",
         [](Client& c) {
             const std::string endless = c.Gather(1000);
             EXPECT_EQ(endless.find('\n'), std::string::npos);
             EXPECT_GE(endless.size(), 1000u);
             c.Send("&DCL 3\n");
             const std::string ended = c.Line();
             EXPECT_EQ(ended.find_first_not_of('7'), std::string::npos) << ended.substr(0, 80);
             EXPECT_EQ(c.Line(), "&DCL 3");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        Client client(sim.Port());
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(std::string("SIM:REPL ") + c.fault + "\nTRIG:SOUR?\n"));
        c.check(client);
        Client next(sim.Port());
        EXPECT_EQ(next.Ask("TRIG:SOUR?"), "IMM");  // once only
    }
}

// The fault commands exist only with --faults. A fault acts on the replies
// of the connection that armed it, on every client's with ",ALL", and goes
// when its connection closes.
TEST(SimServer, AFaultActsOnTheConnectionThatArmedItAndGoesWithIt) {
    {
        SimProcess plain;
        ASSERT_TRUE(plain.Running()) << plain.Error();
        Client client(plain.Port());
        for (const char* command : {"SIM:REPL GARB", "SIM:DEL 600000", "SIM:SIL ON"}) {
            ASSERT_TRUE(client.Send(std::string(command) + "\n"));
            EXPECT_EQ(client.Ask("SYST:ERR?"), "-113,\"Undefined header\"") << command;
        }
        EXPECT_EQ(client.Ask("TRIG:SOUR?"), "IMM");
    }
    SimProcess sim({"--faults"});
    ASSERT_TRUE(sim.Running()) << sim.Error();
    struct Case {
        const char* fault;
        std::string broken;  // what the other client's query gets under the fault
    };
    const std::vector<Case> cases = {
        {"SIM:REPL GARB", "\x01\xfe?@!garbage\x80"},
        {"SIM:REPL DROP", "<closed>"},
        {"SIM:SIL ON", "<timeout>"},
        {"SIM:DEL 600000", "<timeout>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Taken on in this order, so the simulator reads the armer first.
        auto armer = std::make_unique<Client>(sim.Port());
        ASSERT_EQ(armer->Ask("*OPC?"), "1");
        Client other(sim.Port());
        ASSERT_EQ(other.Ask("*OPC?"), "1");
        ASSERT_TRUE(armer->Send(std::string(c.fault) + "\n"));
        EXPECT_EQ(other.Ask("TRIG:SOUR?"), "IMM");
        ASSERT_TRUE(armer->Send(std::string(c.fault) + ",ALL\n"));
        other.Send("TRIG:SOUR?\n");
        EXPECT_EQ(other.Line(500), c.broken);
        armer.reset();
        Client fresh(sim.Port());
        EXPECT_EQ(fresh.Ask("TRIG:SOUR?"), "IMM");
    }
}

TEST(SimServer, ADeviceClearGetsThroughAnUnfinishedBlock) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client client(sim.Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send("ALG:DEF 'A',#6100000/**/ x = 1;\n"));
    ASSERT_TRUE(client.Send("&DCL 41\n"));
    EXPECT_EQ(client.Line(10000), "&DCL 41");
    EXPECT_EQ(client.Ask("*OPC?"), "1");
    EXPECT_EQ(client.Ask("ALG:CAT?"), "");
}

// A message is taken up to the message limit (the algorithm store's size
// unless set), so any algorithm the store takes can be sent; a longer one is
// refused whole with -223.
TEST(SimServer, MessagesPastTheLimitAreRefused) {
    struct Case {
        std::vector<std::string> options;
        size_t sourceBytes;
        std::string error;
    };
    // The largest source the store takes beside its name.
    const size_t largest = AlgorithmStore::kMaxBytes - AlgorithmStore::kEntryCost - 3;
    const std::vector<Case> cases = {
        {{}, 250000, "0,\"No error\""},
        {{}, 270000, "0,\"No error\""},
        {{}, largest, "0,\"No error\""},
        {{"--max-message", "262144"}, 270000, "-223,\"Too much data\""},
        {{"--max-message", "1048576"}, 270000, "0,\"No error\""},
    };
    for (const auto& c : cases) {
        SimProcess sim(c.options);
        ASSERT_TRUE(sim.Running()) << sim.Error();
        Client client(sim.Port());
        ASSERT_TRUE(client.Connected());
        std::string source(c.sourceBytes, 'x');
        ASSERT_TRUE(client.Send("ALG:DEF 'BIG','" + source + "'\n"));
        // Up to 16 MiB to take first: slow under a sanitizer.
        EXPECT_EQ(client.Ask("SYST:ERR?", 60000), c.error) << c.sourceBytes;
        EXPECT_EQ(client.Ask("ALG:CAT?"), c.error[0] == '0' ? "'BIG'" : "") << c.sourceBytes;
    }
}

// A message past the limit is thrown away whole, a block in it by its
// declared length: no line inside the block runs as a command, one -223
// queues, and a query gets its empty answer. A device clear line inside the
// block still ends it.
TEST(SimServer, AnOverLongMessageIsThrownAwayWhole) {
    SimProcess sim({"--max-message", "4096", "--faults"});
    ASSERT_TRUE(sim.Running()) << sim.Error();
    std::string inside = "/**/ comment\nTRIG:COUN 77\n*CLS\nSIM:REPL GARB\nSIM:ERR -350\n";
    inside.resize(5000, ' ');
    std::string cvt = "SENS:DATA:CVT? (@10";
    while (cvt.size() < 5000) cvt += ",10";
    struct Case {
        std::string what;
        std::string sent;
        std::vector<std::string> lines;  // the answers, then the error queue
    };
    const std::vector<Case> cases = {
        {"block", "ALG:DEF 'A',#45000" + inside + "\n*OPC?\n", {"1"}},
        {"block and a query", "ALG:DEF 'A',#45000" + inside + ";*IDN?\n*OPC?\n", {"", "1"}},
        {"query", cvt + ")\n*OPC?\n", {"", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Client client(sim.Port());
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(c.sent));
        for (const std::string& line : c.lines) EXPECT_EQ(client.Line(), line);
        EXPECT_EQ(client.Ask("TRIG:COUN?"), "1");
        EXPECT_EQ(client.Ask("SYST:ERR?"), "-223,\"Too much data\"");
        EXPECT_EQ(client.Ask("SYST:ERR?"), "0,\"No error\"");
        EXPECT_EQ(client.Ask("ALG:CAT?"), "");
    }
    Client clearing(sim.Port());
    ASSERT_TRUE(clearing.Send("ALG:DEF 'A',#45000/**/ x\n&DCL 5\n*OPC?\n"));
    EXPECT_EQ(clearing.Line(), "&DCL 5");
    EXPECT_EQ(clearing.Line(), "1");
}

// A refused message gets no answer, whatever came before it in the same
// arrival: the replies stay in step with the queries.
TEST(SimServer, ARefusedMessageDoesNotAnswerForTheOneBefore) {
    SimProcess sim({"--max-message", "4096"});
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client client(sim.Port());
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send("*IDN?\nALG:DEF 'A',#45000" + std::string(5000, 'x') + "\n*OPC?\n"));
    EXPECT_EQ(client.Line().rfind("MARROWAY-KELTIC,K5830,", 0), 0u);
    EXPECT_EQ(client.Line(), "1");
    EXPECT_EQ(client.Ask("SYST:ERR?"), "-223,\"Too much data\"");
}

// The unfinished lines of all clients together are bounded: past the bound
// the client idle longest within its line is closed, the others go on.
TEST(SimServer, OpenLinesAcrossClientsAreBounded) {
    SimProcess sim({"--max-message", "4096", "--max-open-lines", "10000"});
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client watcher(sim.Port());
    ASSERT_TRUE(watcher.Connected());
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<Client>(sim.Port()));
        ASSERT_TRUE(clients.back()->Connected());
        ASSERT_TRUE(clients.back()->Send("*IDN?" + std::string(3000, ' ')));
        // Taken in before the next line begins, so the first is the idlest.
        EXPECT_EQ(watcher.Ask("*OPC?"), "1") << i;
    }
    EXPECT_EQ(clients[0]->Line(), "<closed>");
    for (size_t i = 1; i < clients.size(); ++i) {
        ASSERT_TRUE(clients[i]->Send("\n"));
        EXPECT_EQ(clients[i]->Line().rfind("MARROWAY-KELTIC,K5830,", 0), 0u) << i;
    }
}

// A client that stops in the middle of a line is closed once it has been
// idle that long; a client idle between messages is not.
TEST(SimServer, AClientIdleWithinALineIsClosed) {
    SimProcess sim({"--idle-timeout", "200"});
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client between(sim.Port()), within(sim.Port()), withinBlock(sim.Port());
    ASSERT_TRUE(between.Connected() && within.Connected() && withinBlock.Connected());
    EXPECT_EQ(between.Ask("*OPC?"), "1");  // idle from here on, longer than the others
    ASSERT_TRUE(within.Send("*IDN"));
    ASSERT_TRUE(withinBlock.Send("ALG:DEF 'A',#6100000/**/"));
    EXPECT_EQ(within.Line(30000), "<closed>");
    EXPECT_EQ(withinBlock.Line(30000), "<closed>");
    EXPECT_EQ(between.Ask("*OPC?"), "1");
}

// Clients flooding the instrument with queries get a bounded share of each
// round: a fresh client's command runs before the floods are through. The
// order is read off the replies: the fresh command takes a scan, and every
// flooding query answered before it still shows the empty CVT element 10.
TEST(SimServer, AFreshClientIsServedBetweenFloodingClients) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    constexpr int kFlooders = 4;
    constexpr int kQueries = 300;
    std::vector<std::unique_ptr<Client>> flooders;
    for (int i = 0; i < kFlooders; ++i) {
        flooders.push_back(std::make_unique<Client>(sim.Port()));
        ASSERT_EQ(flooders.back()->Ask("*OPC?"), "1");  // taken on before the floods
    }
    std::string flood;
    for (int q = 0; q < kQueries; ++q) flood += "SENS:DATA:CVT? (@0:511)\n";
    // All the floods and the fresh command are waiting when the simulator goes on.
    ASSERT_TRUE(sim.Suspend());
    for (auto& f : flooders) ASSERT_TRUE(f->Send(flood));
    Client fresh(sim.Port());
    ASSERT_TRUE(fresh.Connected());
    ASSERT_TRUE(fresh.Send("TRIG:SOUR HOLD;:INIT;:TRIG:IMM;*OPC?\n"));
    ASSERT_TRUE(sim.Resume());
    EXPECT_EQ(fresh.Line(30000), "1");
    for (int i = 0; i < kFlooders; ++i) {
        int before = 0;
        for (int q = 0; q < kQueries; ++q) {
            std::string reply = flooders[i]->Line(30000);
            ASSERT_GT(reply.size(), 200u) << "flooder " << i << " query " << q << ": " << reply;
            size_t element10 = 0;
            for (int comma = 0; comma < 10; ++comma) element10 = reply.find(',', element10) + 1;
            if (reply.compare(element10, 12, "9.910000E+37") == 0) ++before;
        }
        EXPECT_LT(before, kQueries / 2) << "flooder " << i;
    }
}

// With the simulator held still, a burst of connections waits in the listen
// backlog, and each is served once it goes on.
TEST(SimServer, ABurstOfConnectionsWaitsInTheBacklog) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    ASSERT_TRUE(sim.Suspend());
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 64; ++i) {
        clients.push_back(std::make_unique<Client>(sim.Port()));  // a full backlog blocks here
        ASSERT_TRUE(clients.back()->Connected()) << i;
        ASSERT_TRUE(clients.back()->Send("*OPC?\n"));
    }
    ASSERT_TRUE(sim.Resume());
    for (size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(clients[i]->Line(30000), "1") << i;
}

// A measurement keeps running while other clients ask and abort it, over a
// scan list as long as the instrument holds; a longer one is refused, and
// the measurement runs over the list that stayed.
TEST(SimServer, AMeasurementOverALongScanListLeavesClientsAnswered) {
    SimProcess sim;
    ASSERT_TRUE(sim.Running()) << sim.Error();
    Client measuring(sim.Port()), fresh(sim.Port());
    ASSERT_TRUE(measuring.Connected() && fresh.Connected());
    std::string huge = "ROUT:SEQ:DEF (@100:163";
    for (int i = 1; i < 20000; ++i) huge += ",100:163";  // 1.28 million entries
    const std::string longest =
        "ROUT:SEQ:DEF (@100:163,100:163,100:163,100:163,100:163,100:163,100:163,100:153)";
    const std::vector<std::pair<std::string, std::string>> lists = {
        {huge + ")", "-223,\"Too much data; a list takes at most 4096 entries\""},
        {longest, "0,\"No error\""},
    };
    for (const auto& [list, error] : lists) {
        EXPECT_EQ(measuring.Ask(list + ";:TRIG:COUNT 0;:INIT;:SYST:ERR?"), error);
        for (int i = 0; i < 5; ++i) {
            fresh.Send("*IDN?\n");
            EXPECT_EQ(fresh.Line(30000).rfind("MARROWAY-KELTIC,K5830,", 0), 0u) << i;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // scans pile up
        }
        EXPECT_EQ(fresh.Ask("STAT:OPER:COND?"), "16");
        fresh.Send("ABORT;*OPC?\n");
        EXPECT_EQ(fresh.Line(30000), "1");
        EXPECT_EQ(fresh.Ask("STAT:OPER:COND?"), "0");
    }
}

// A server in this process, so that a test can take its descriptors away.
class InProcessServer {
public:
    InProcessServer() : model_(SimOptions()), server_(&model_, nullptr) {
        std::string error;
        listening_ = server_.Listen(0, &error) && pipe2(stop_, O_CLOEXEC) == 0;
        if (listening_) thread_ = std::thread([this] { server_.Run(stop_[0]); });
    }
    ~InProcessServer() {
        if (!listening_) return;
        char byte = 1;
        EXPECT_EQ(write(stop_[1], &byte, 1), 1);
        thread_.join();
        close(stop_[0]);
        close(stop_[1]);
    }
    bool Listening() const { return listening_; }
    SimServer& Server() { return server_; }

private:
    InstrumentModel model_;
    SimServer server_;
    int stop_[2] = {-1, -1};
    bool listening_ = false;
    std::thread thread_;
};

// With no descriptor left for a waiting connection, accepting pauses instead
// of failing again at once, and the connection is served once descriptors
// are free. The bound on failed accepts holds however slow the machine is:
// each one after the first comes a whole pause later.
TEST(SimServerInProcess, AcceptingPausesWhileNoDescriptorIsLeft) {
    InProcessServer in;
    ASSERT_TRUE(in.Listening());
    Client waiting(in.Server().Port(), false);  // its socket made while descriptors are left
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 512);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> fillers;
    for (int fd; (fd = dup(0)) >= 0;) fillers.push_back(fd);
    auto start = std::chrono::steady_clock::now();
    bool connected = waiting.Connect();  // into the backlog: the server cannot take it
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    size_t failures = in.Server().AcceptFailures();
    auto elapsed = std::chrono::steady_clock::now() - start;
    for (int fd : fillers) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    ASSERT_TRUE(connected);
    EXPECT_GE(failures, 1u);
    EXPECT_LE(failures, 2 + static_cast<size_t>(elapsed / SimServer::kAcceptPause));
    EXPECT_EQ(waiting.Ask("*OPC?"), "1");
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
