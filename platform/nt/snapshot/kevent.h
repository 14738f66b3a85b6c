#pragma once
// An unnamed event of the snapshot client, not signalled when created.

#include "platform/nt/snapshot/kstatus.h"

namespace snapshot {

class kdevice;

class kevent {
public:
    kevent() = default;
    ~kevent();
    kevent(const kevent&) = delete;
    kevent& operator=(const kevent&) = delete;

    // A notification event stays signalled until reset; otherwise a wait
    // takes the signal. `device` may be none: the current client is taken.
    NTSTATUS create(kdevice* device, bool notification);
    NTSTATUS set();
    NTSTATUS reset();
    NTSTATUS wait(ULONG milliseconds);
    // Sets the event, then waits on it (alertable).
    NTSTATUS set_then_wait(ULONG milliseconds);
    // The driver's id of the event, asked once and kept.
    NTSTATUS driver_id(ULONG& id);
    HANDLE handle() const { return handle_; }

private:
    kdevice* device_ = nullptr;
    ULONG driver_id_ = 0;
    HANDLE handle_ = nullptr;
};

}  // namespace snapshot
