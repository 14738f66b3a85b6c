#pragma once
// The device object that opens the snapshot driver and sends it requests.
// Requests are serialised by the request lock; a request that the driver
// ends later is waited for on the completion event.

#include "platform/nt/snapshot/kevent.h"
#include "platform/nt/snapshot/kmutant.h"
#include "platform/nt/snapshot/kobj.h"
#include "platform/nt/nt_string.h"
#include "platform/nt/platform_version.h"

namespace snapshot {

class kdevice : public kobj {
public:
    // The device "\Device\<driver name>", closed. Null when memory or the
    // synchronisation objects could not be made (status tells which). The
    // first device made becomes the process's current client.
    static kdevice* create(const char* driver_name, NTSTATUS& status);
    // Closes the handle if open.
    ~kdevice() override;

    // The current client, or null.
    static kdevice* current();

    NTSTATUS open();
    NTSTATUS close();
    bool is_open() const { return handle_ != closed_handle; }

    // Sends `function` with its data block (the driver reads and writes it).
    NTSTATUS request(ULONG function, void* data, ULONG length);
    // Sends a memory request with its data block.
    NTSTATUS memory_request(ULONG function, ULONG length, void* data);

    nt_string& name() { return name_; }
    const KPlatform& platform() const { return platform_; }

private:
    kdevice();

    static HANDLE const closed_handle;

    nt_string name_;
    HANDLE handle_;
    kmutant request_lock_;
    KPlatform platform_;
    kevent completion_;
};

}  // namespace snapshot
