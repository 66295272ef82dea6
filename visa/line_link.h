// The TCP link: the simulator's line protocol for table resources, where a
// newline is the END of a message and "&DCL n" a device clear that the
// instrument echoes, or a raw socket (TCPIP SOCKET resources), whose reads end
// at the termination character only when VI_ATTR_TERMCHAR_EN is set.
#pragma once

#include <string>

#include "instr_link.h"
#include "tcp_link.h"

class LineLink : public InstrLink {
public:
    // socket: a raw socket instead of the line protocol.
    LineLink(std::string host, std::string port, bool socket);

    ViStatus Open(int timeoutMs) override;
    bool Dropped() const override { return tcp_.Lost(); }
    ViStatus Write(const ViByte* data, ViUInt32 count, const LinkIo& io) override;
    ViStatus Read(ViByte* buffer, ViUInt32 count, const LinkIo& io, ViUInt32* got) override;
    ViStatus Clear(int timeoutMs) override;
    ViStatus ReadStatusByte(ViUInt16* statusByte, int timeoutMs) override;
    void Cancel() override;
    void Close() override;

private:
    // The instrument's echo of a clear line, looked for at the start of each
    // line as the bytes go by, so that nothing before it needs keeping.
    struct EchoWatch {
        std::string line;  // "&DCL n"; empty when no echo is awaited
        size_t matched = 0;
        bool differs = false;  // the current line is not the echo
        void Await(std::string echo);
        // How many of the size bytes go up to and including the echo's
        // newline (all of them when it is not among them); found tells which.
        size_t Scan(const char* data, size_t size, bool* found);
    };

    ViStatus ClearDevice(int timeoutMs);
    ViStatus ClearSocket(int timeoutMs);
    // Drops buffered input up to the awaited echo; true once it has gone by.
    bool SkipToEcho();
    void DropInput();

    const std::string host_;
    const std::string port_;
    const bool socket_;
    TcpLink tcp_;
    std::string input_;  // bytes received and not yet read
    size_t inputPos_ = 0;
    unsigned clearCount_ = 0;
    EchoWatch echo_;
};
