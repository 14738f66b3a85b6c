/*
 * Ties a block of client memory to an id issued by the driver. Creation allocates the memory,
 * obtains its driver address and registers both; resizing detaches the old memory and attaches new
 * memory under the same id. The device pointer is kept but not owned, and the destructor uses it,
 * so the device must outlive the buffer.
 */
#include "platform/nt/snapshot/kbuffer.h"

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/driver_requests.h"
#include "platform/nt/snapshot/kdevice.h"
#include "platform/nt/snapshot/kmemory.h"

#include <new>

namespace snapshot {

namespace {

unsigned char* allocate(ULONG size) { return static_cast<unsigned char*>(kmemory_allocate(size)); }

}  // namespace

kbuffer* kbuffer::create(kdevice* device, ULONG size, NTSTATUS& status) {
    kbuffer* b = new (std::nothrow) kbuffer;
    if (!b) {
        status = STATUS_NO_MEMORY;
        return nullptr;
    }
    b->device_ = device ? device : kdevice::current();
    b->memory_ = allocate(size);
    if (!b->memory_) {
        status = STATUS_NO_MEMORY;
    } else {
        b->size_ = size;
        b->address_ = driver_address(b->memory_);
        status = b->address_ ? b->registration(memory_register, true) : STATUS_NO_MEMORY;
    }
    // The destructor copes with a half-built buffer: without an id it sends no release request and
    // just drops the memory.
    if (!nt_success(status)) {
        delete b;
        return nullptr;
    }
    return b;
}

kbuffer::~kbuffer() {
    // The id is released before the memory goes, while the driver may still be using it.
    if (driver_id_ && device_) {
        ULONG id = driver_id_;
        device_->memory_request(memory_release_id, sizeof id, &id);
    }
    drop_memory();
}

void kbuffer::drop_memory() {
    driver_address_release(address_);
    address_ = 0;
    kmemory_free(memory_);
    memory_ = nullptr;
    size_ = 0;
}

NTSTATUS kbuffer::registration(ULONG function, bool fill_id) {
    if (!device_) return STATUS_DEVICE_NOT_OPEN;
    buffer_registration data{address_, size_, driver_id_};
    NTSTATUS status = device_->memory_request(function, sizeof data, &data);
    if (nt_success(status) && fill_id) driver_id_ = data.id;
    return status;
}

NTSTATUS kbuffer::resize(ULONG size) {
    // If detaching fails, the old memory and its registration stay as they were.
    NTSTATUS status = registration(memory_detach, false);
    if (!nt_success(status)) return status;
    drop_memory();
    memory_ = allocate(size);
    if (!memory_) return STATUS_NO_MEMORY;
    // registration() sends the size_ and address_ fields, so both must be set before the attach.
    size_ = size;
    address_ = driver_address(memory_);
    if (!address_) return STATUS_NO_MEMORY;
    return registration(memory_attach, false);
}

}  // namespace snapshot
