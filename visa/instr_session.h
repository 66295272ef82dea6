// An open instrument resource: a link to the instrument (whatever transport
// carries it) plus the VISA attributes that shape reads and writes.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "instr_link.h"
#include "resource_table.h"
#include "visa_object.h"

class InstrSession : public VisaObject {
public:
    // row: the table row of the resource, or what a resource name without a
    // table gave (ParseTcpipResource).
    explicit InstrSession(ResourceRow row);
    ~InstrSession() override;

    ViStatus Open();
    ViStatus GetAttribute(ViAttr attribute, void* value) override;
    ViStatus SetAttribute(ViAttr attribute, ViAttrState value) override;
    void Close() override;

    ViStatus Write(const ViByte* buffer, ViUInt32 count, ViUInt32* written);
    ViStatus Read(ViByte* buffer, ViUInt32 count, ViUInt32* read);
    // Cancels a read or write in progress in another thread (it fails with
    // VI_ERROR_ABORT) without waiting behind it, then clears the device.
    ViStatus Clear();
    ViStatus ReadStatusByte(ViUInt16* statusByte);

private:
    // A link the peer dropped is made again here, before the next write or
    // clear. VI_ERROR_CONN_LOST while the instrument cannot be reached.
    ViStatus ReopenIfDropped();
    // The same with both locks held.
    ViStatus ReopenLocked();
    LinkIo Io() const;
    int TimeoutMs() const;
    int ClearTimeoutMs() const;

    const ResourceRow row_;
    const std::unique_ptr<InstrLink> link_;
    // Locked in this order. A read or write holds its lock across its wait,
    // which a cancel ends at once, so a clear or close takes them right after.
    std::mutex readMutex_;
    std::mutex writeMutex_;
    std::mutex clearMutex_;
    std::atomic<bool> closed_{false};
    std::atomic<ViUInt32> timeoutMs_{2000};
    std::atomic<unsigned char> termChar_{'\n'};
    std::atomic<bool> termCharEnabled_{false};
    std::atomic<bool> sendEnd_{true};
    std::atomic<bool> suppressEnd_{false};  // END no longer ends a read
};
