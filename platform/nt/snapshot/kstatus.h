#pragma once
// Statuses of the snapshot client's own, beside the system's.

#include "platform/nt/nt_api.h"

namespace snapshot {

constexpr NTSTATUS STATUS_DEVICE_NOT_OPEN = nt_status(0xE0000001);
constexpr NTSTATUS STATUS_DEVICE_ALREADY_OPEN = nt_status(0xE0000002);
// The snapshot is not started, or its change log is unusable.
constexpr NTSTATUS STATUS_SNAPSHOT_NOT_STARTED = nt_status(0xE0000004);

// A wait of this many milliseconds has no time limit.
constexpr ULONG wait_forever = 0xFFFFFFFF;

// Waits on a native object: milliseconds as a relative native timeout, or
// no timeout at all for wait_forever.
NTSTATUS wait_native(HANDLE object, ULONG milliseconds, bool alertable = false);

}  // namespace snapshot
