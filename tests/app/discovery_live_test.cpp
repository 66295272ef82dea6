// The resource search through our VISA library: the rows of a search are
// examined at once, so rows whose instruments answer late (or never) cost
// one examination time-out together, not one each.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "instrument/discovery.h"
#include "instrument/instr_obj.h"
#include "live_stack.h"

namespace {

// An instrument behind several GPIB rows that answers "*IDN?" only once as
// many open connections have asked as it was told: a search that examines
// its rows one after the other finds none of them.
class BarrierInstrument {
public:
    explicit BarrierInstrument(size_t askers) : askers_(askers) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listen_, 64) != 0 ||
            getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~BarrierInstrument() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const Client& c : clients_) close(c.fd);
        close(listen_);
    }
    int Port() const { return port_; }

private:
    struct Client {
        int fd;
        bool asked = false;
        bool answered = false;
        bool closed = false;
    };
    // Ends by itself at the latest after a while, should the test not.
    void Run() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            std::vector<pollfd> fds = {{listen_, POLLIN, 0}};
            for (const Client& c : clients_) fds.push_back({c.closed ? -1 : c.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 20) < 0) return;
            for (int fd; (fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
                clients_.push_back({fd});
            size_t asked = 0;
            for (size_t i = 0; i < clients_.size(); ++i) {
                Client& c = clients_[i];
                if (i + 1 < fds.size() && (fds[i + 1].revents & POLLIN)) {
                    char chunk[256];
                    const ssize_t got = recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
                    if (got == 0) c.closed = true;
                    if (got > 0 && std::string(chunk, static_cast<size_t>(got)).find("*IDN?") !=
                                       std::string::npos)
                        c.asked = true;
                }
                if (c.asked && !c.closed) ++asked;
            }
            if (asked < askers_) continue;
            const std::string identity = "MARROWAY-KELTIC,K5830,BARRIER,A.01.02\n";
            for (Client& c : clients_) {
                if (!c.asked || c.answered || c.closed) continue;
                c.answered = send(c.fd, identity.data(), identity.size(), MSG_NOSIGNAL) > 0;
            }
        }
    }

    const size_t askers_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::vector<Client> clients_;
    std::thread thread_;
};

TEST(DiscoveryLive, TheRowsOfASearchAreExaminedAtOnce) {
    LiveStack stack;  // our VISA and driver libraries, named in the environment
    ASSERT_EQ(stack.Error(), "");
    setenv("K5830_DRIVER_LIBRARY", LiveStack::DriverLibraryPath().c_str(), 1);
    const std::vector<std::string> rows = {"GPIB0::1::INSTR", "GPIB0::2::INSTR", "GPIB0::3::INSTR",
                                           "GPIB0::4::INSTR"};
    BarrierInstrument instrument(rows.size());
    ASSERT_GT(instrument.Port(), 0);
    const std::string table = stack.Directory() + "/gpib-rows.txt";
    {
        std::ofstream file(table);
        for (const std::string& row : rows)
            file << row << "  tcp=127.0.0.1:" << instrument.Port() << "  intf=1\n";
    }
    setenv("K5830_VISA_RESOURCES", table.c_str(), 1);

    std::unique_ptr<CInstrObj> instrument_;
    uint32_t colour = 0;
    std::string address;
    uint16_t slot = 0;
    ConnectionTarget target{instrument_, colour, address, slot};
    std::vector<std::string> offered;
    DiscoveryUi ui;
    ui.chooseInstrument = [&](const std::vector<std::string>& candidates) {
        offered = candidates;
        return std::optional<std::string>();  // cancelled: emulation
    };
    EXPECT_EQ(ConnectInstrument(target, "", ui), ConnectOutcome::Emulated);
    EXPECT_EQ(offered, rows);  // every one answered, in the order of the search
    unsetenv("K5830_VISA_RESOURCES");
    unsetenv("K5830_DRIVER_LIBRARY");
    unsetenv("K5830_VISA_LIBRARY");
}

}  // namespace
