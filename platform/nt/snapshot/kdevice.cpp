/*
 * Opens the snapshot driver's device and passes it two kinds of request. A device is created
 * closed, and requests are refused until open succeeds. Each request wraps the caller's data
 * address in a small block and sends it while holding the request lock. The completion event is
 * shared by all ordinary requests of the device, which is why they must not overlap.
 */
#include "platform/nt/snapshot/kdevice.h"

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/driver_requests.h"

#include <new>

namespace snapshot {

namespace {
kdevice* current_client = nullptr;
}  // namespace

// A closed device keeps the value the system never hands out as a handle.
HANDLE const kdevice::closed_handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0xFFFFFFFFu));

kdevice::kdevice() : kobj(kind_client), handle_(closed_handle) {}

kdevice* kdevice::create(const char* driver_name, NTSTATUS& status) {
    kdevice* d = new (std::nothrow) kdevice;
    if (!d) {
        status = STATUS_NO_MEMORY;
        return nullptr;
    }
    // Set before the steps that can fail; if one does, the destructor clears it again.
    if (!current_client) current_client = d;
    d->name_.format("\\Device\\%s", driver_name);
    status = d->request_lock_.create(d);
    if (nt_success(status)) status = d->completion_.create(d, true);
    if (nt_success(status) && !d->handle()) status = STATUS_NO_MEMORY;
    if (!nt_success(status)) {
        delete d;
        return nullptr;
    }
    return d;
}

kdevice::~kdevice() {
    if (is_open()) close();
    // Devices that already exist do not move up; the next one created becomes current.
    if (current_client == this) current_client = nullptr;
}

kdevice* kdevice::current() { return current_client; }

NTSTATUS kdevice::open() {
    if (is_open()) return STATUS_DEVICE_ALREADY_OPEN;
    OBJECT_ATTRIBUTES attributes;
    // The attributes point at the counted string inside name_, which outlives the call.
    nt_init_attributes(attributes, name_.unicode(), OBJ_CASE_INSENSITIVE);
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    NTSTATUS status = ZwCreateFile(&h, GENERIC_READ | GENERIC_WRITE, &attributes, &io, nullptr, 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, FILE_OPEN, 0, nullptr, 0);
    if (nt_success(status)) handle_ = h;
    return status;
}

NTSTATUS kdevice::close() {
    if (!is_open()) return STATUS_DEVICE_NOT_OPEN;
    NTSTATUS status = ZwClose(handle_);
    // Marked closed even if ZwClose failed, so the destructor does not close the same handle
    // again.
    handle_ = closed_handle;
    return status;
}

NTSTATUS kdevice::request(ULONG function, void* data, ULONG length) {
    if (!is_open()) return STATUS_DEVICE_NOT_OPEN;
    // Lives until the method returns, so the address stays valid while a pending request is waited
    // for. Null data is allowed and travels as address 0.
    transient_address address(data);
    if (data && !address.value()) return STATUS_NO_MEMORY;
    request_block block{function, length, address.value(), 0, 0, 0};

    NTSTATUS status = request_lock_.wait(wait_forever);
    if (!nt_success(status)) return status;
    // A signal left from an earlier request would end the wait below too soon. The reset needs the
    // lock, or it could erase the signal another request is waiting for.
    completion_.reset();
    IO_STATUS_BLOCK io{};
    status = ZwDeviceIoControlFile(handle_, completion_.handle(), nullptr, nullptr, &io, control_request,
                                   &block, sizeof block, nullptr, 0);
    // When the call returns pending, the final result arrives in io.Status, which is read only
    // after the wait succeeds.
    if (status == STATUS_PENDING) {
        status = completion_.wait(wait_forever);
        if (nt_success(status)) status = io.Status;
    }
    request_lock_.release();
    return status;
}

NTSTATUS kdevice::memory_request(ULONG function, ULONG length, void* data) {
    if (!is_open()) return STATUS_DEVICE_NOT_OPEN;
    transient_address address(data);
    if (data && !address.value()) return STATUS_NO_MEMORY;
    memory_request_block block{function, address.value(), length};

    NTSTATUS status = request_lock_.wait(wait_forever);
    if (!nt_success(status)) return status;
    IO_STATUS_BLOCK io{};
    status = ZwDeviceIoControlFile(handle_, nullptr, nullptr, nullptr, &io, control_memory_request, &block,
                                   sizeof block, nullptr, 0);
    request_lock_.release();
    return status;
}

}  // namespace snapshot
