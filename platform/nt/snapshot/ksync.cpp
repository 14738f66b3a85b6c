// Events and mutants of the client.

#include "platform/nt/snapshot/kdevice.h"
#include "platform/nt/snapshot/kevent.h"
#include "platform/nt/snapshot/kmutant.h"
#include "platform/nt/snapshot/driver_requests.h"

namespace snapshot {

namespace {

// Functions 5 and 7: {u32 handle, u32 id out}.
NTSTATUS ask_driver_id(kdevice* device, ULONG function, HANDLE h, ULONG& kept, ULONG& id) {
    // 0 in `kept` means not asked yet. The driver gets the handle cut to 32 bits in data[0] and
    // answers in data[1]; a failed request leaves `kept` and `id` as they were, so the next call
    // asks again.
    if (!kept) {
        if (!device) return STATUS_DEVICE_NOT_OPEN;
        ULONG data[2] = {static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(h)), 0};
        NTSTATUS status = device->memory_request(function, sizeof data, data);
        if (!nt_success(status)) return status;
        kept = data[1];
    }
    id = kept;
    return STATUS_SUCCESS;
}

}  // namespace

// ---- kmutant

kmutant::~kmutant() {
    if (handle_) ZwClose(handle_);
}

NTSTATUS kmutant::create(kdevice* device) {
    // The device serves only driver_id; waiting and releasing need just the handle.
    device_ = device ? device : kdevice::current();
    return ZwCreateMutant(&handle_, MUTANT_ALL_ACCESS, nullptr, 0);
}

NTSTATUS kmutant::wait(ULONG milliseconds) { return wait_native(handle_, milliseconds); }

// The system accepts this only from the thread that owns the mutant, once for each wait that took
// it.
NTSTATUS kmutant::release() { return ZwReleaseMutant(handle_, nullptr); }

NTSTATUS kmutant::driver_id(ULONG& id) {
    return ask_driver_id(device_, memory_mutant_id, handle_, driver_id_, id);
}

// ---- kevent

kevent::~kevent() {
    if (handle_) ZwClose(handle_);
}

NTSTATUS kevent::create(kdevice* device, bool notification) {
    device_ = device ? device : kdevice::current();
    return ZwCreateEvent(&handle_, EVENT_ALL_ACCESS, nullptr,
                         notification ? NotificationEvent : SynchronizationEvent, 0);
}

NTSTATUS kevent::set() { return ZwSetEvent(handle_, nullptr); }

NTSTATUS kevent::reset() { return ZwResetEvent(handle_, nullptr); }

NTSTATUS kevent::wait(ULONG milliseconds) { return wait_native(handle_, milliseconds); }

NTSTATUS kevent::set_then_wait(ULONG milliseconds) {
    NTSTATUS status = set();
    // Without the signal the wait below might not end, so a failed set returns at once.
    if (!nt_success(status)) return status;
    // Being alertable, the wait can also end early for an APC queued to this thread.
    return wait_native(handle_, milliseconds, true);
}

NTSTATUS kevent::driver_id(ULONG& id) {
    return ask_driver_id(device_, memory_event_id, handle_, driver_id_, id);
}

}  // namespace snapshot
