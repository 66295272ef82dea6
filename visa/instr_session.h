// An open instrument resource: a TCP link plus the VISA attributes that shape
// reads and writes. Resources from the table behave as message-based
// instruments whose messages end with a newline (the END of the message);
// TCPIP SOCKET resources end a read at the termination character only when
// VI_ATTR_TERMCHAR_EN is set, as socket resources do.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "resource_table.h"
#include "tcp_link.h"
#include "visa_object.h"

class InstrSession : public VisaObject {
public:
    // row: the table row of the resource, or the host and port of a SOCKET
    // resource (without attributes) when socket is true.
    InstrSession(ResourceRow row, bool socket);
    ~InstrSession() override;

    ViStatus Open();
    ViStatus GetAttribute(ViAttr attribute, void* value) override;
    ViStatus SetAttribute(ViAttr attribute, ViAttrState value) override;
    void Close() override;

    ViStatus Write(const ViByte* buffer, ViUInt32 count, ViUInt32* written);
    ViStatus Read(ViByte* buffer, ViUInt32 count, ViUInt32* read);
    // Cancels a read in progress in another thread, discards pending input and,
    // for table resources, has the instrument clear its input and output.
    ViStatus Clear();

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

    // A link the peer dropped is made again here, before the next write or
    // clear; nothing received before is kept. VI_ERROR_CONN_LOST while the
    // instrument cannot be reached.
    ViStatus ReopenIfDropped();
    // Notes a lost link for the next write; gives status back.
    ViStatus Noted(ViStatus status);
    int TimeoutMs() const;
    int ClearTimeoutMs() const;
    ViStatus ClearDevice();
    ViStatus ClearSocket();
    // Drops buffered input up to the awaited echo; true once it has gone by.
    bool SkipToEcho();

    const ResourceRow row_;
    const bool socket_;
    TcpLink link_;
    std::mutex readMutex_;
    std::mutex writeMutex_;
    std::mutex clearMutex_;
    std::string input_;  // bytes received and not yet read
    size_t inputPos_ = 0;
    std::atomic<bool> clearing_{false};
    std::atomic<bool> closed_{false};
    std::atomic<bool> dropped_{false};  // the link went down; the next write makes it again
    std::atomic<ViUInt32> timeoutMs_{2000};
    std::atomic<unsigned char> termChar_{'\n'};
    std::atomic<bool> termCharEnabled_{false};
    std::atomic<bool> sendEnd_{true};
    std::atomic<bool> suppressEnd_{false};  // a newline no longer ends a read
    unsigned clearCount_ = 0;
    EchoWatch echo_;  // under readMutex_
};
