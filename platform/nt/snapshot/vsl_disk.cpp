// The flat functions on disks.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/vsl.h"
#include "platform/nt/snapshot/vsl_objects.h"
#include "platform/nt/snapshot/vsl_transfer.h"

#include <cstring>
#include <new>

namespace snapshot {

namespace {

NTSTATUS find_disk(khandle h, vsl_disk*& disk) { return kobj_find_as(h, kind_disk, disk); }

// Adds an object made for a driver id to a list of the client, or gives the
// id back when the object cannot be made.
template <class T>
NTSTATUS list_new(kobj_list& list, ULONG id, khandle& out) {
    // The client is not checked for null: callers get the id from a vsl_request that succeeded,
    // and that one fails with STATUS_DEVICE_NOT_OPEN when there is no client.
    vsl_client* c = vsl_current_client();
    T* o = new (std::nothrow) T(c->device, id);
    if (!o || !o->handle()) {
        // An object without a handle still holds the id, so deleting it gives the id back. When
        // there is no object at all, no destructor runs and the release has to be sent from here.
        if (o) {
            delete o;
        } else {
            c->device->memory_request(memory_release_id, sizeof id, &id);
        }
        return STATUS_NO_MEMORY;
    }
    list.add(o);
    out = o->handle();
    return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS vsl_list_new_volume(ULONG id, khandle& out) {
    return list_new<vsl_volume>(vsl_current_client()->volumes, id, out);
}

NTSTATUS vsl_disk_count(ULONG& count) {
    ULONG value = 0;
    NTSTATUS status = vsl_request(request_disk_count, &value, sizeof value);
    if (nt_success(status)) count = value;
    return status;
}

NTSTATUS vsl_disk_open(ULONG index, khandle& disk) {
    // The same two words go both ways: the index in the first, the driver's id for the opened disk
    // back in the second.
    ULONG data[2] = {index, 0};
    NTSTATUS status = vsl_request(request_disk_open, data, sizeof data);
    if (!nt_success(status)) return status;
    return list_new<vsl_disk>(vsl_current_client()->disks, data[1], disk);
}

NTSTATUS vsl_disk_info(khandle h, vsl_disk_info_block* block) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    if (!block) return STATUS_INVALID_PARAMETER;
    driver_disk_info_block driver;
    std::memset(&driver, 0, sizeof driver);
    // The caller's size decides how much is copied in and back, cut to the size of driver.info.
    // With a size of 16, 16 bytes go each way and the rest of the driver's block goes in as zeros,
    // apart from the id.
    ULONG size = block->size;
    if (size > sizeof driver.info) size = sizeof driver.info;
    std::memcpy(&driver, block, size);
    driver.id = disk->driver_id();
    status = vsl_request(request_disk_info, &driver, sizeof driver);
    if (!nt_success(status)) return status;
    // Compares a prefix, so whatever follows it in the model text does not matter. The flag is set
    // before the copy back, which is how the caller gets to see it.
    if (std::memcmp(driver.info.model, "Quenmar", 7) == 0)
        driver.info.flags = driver.info.flags | disk_flag_own_disk;
    // A reported size of 0 keeps the old one, 512 at first. Reads and writes step through the
    // caller's buffer by this value, so a disk with other sectors needs this call before a
    // transfer that takes more than one request.
    if (driver.info.bytes_per_sector) disk->sector_size = driver.info.bytes_per_sector;
    std::memcpy(block, &driver, size);
    return status;
}

NTSTATUS vsl_disk_read(khandle h, ULONGLONG first, ULONG count, void* buffer) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    return vsl_transfer(request_disk_read, disk->driver_id(), first, count,
                        static_cast<unsigned char*>(buffer), disk->sector_size);
}

NTSTATUS vsl_disk_write(khandle h, ULONGLONG first, ULONG count, const void* buffer) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    // The driver only reads the caller's bytes for a write.
    return vsl_transfer(request_disk_write, disk->driver_id(), first, count,
                        const_cast<unsigned char*>(static_cast<const unsigned char*>(buffer)),
                        disk->sector_size);
}

NTSTATUS vsl_disk_set_layout(khandle h, void* layout) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    transient_address address(layout);
    // A null layout goes on to the driver; only a layout that got no address ends here.
    if (layout && !address.value()) return STATUS_NO_MEMORY;
    ULONG data[2] = {disk->driver_id(), address.value()};
    return vsl_request(request_disk_layout, data, sizeof data);
}

NTSTATUS vsl_disk_flush(khandle h) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    ULONG id = disk->driver_id();
    return vsl_request(request_disk_flush, &id, sizeof id);
}

NTSTATUS vsl_disk_hide_range(khandle h, ULONGLONG first, ULONGLONG count, UCHAR flag) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    hide_range_block block{};
    block.disk_id = disk->driver_id();
    block.first = first;
    block.count = count;
    block.flag = flag;
    return vsl_request(request_disk_hide_range, &block, sizeof block);
}

NTSTATUS vsl_partition_volume(khandle h, ULONGLONG start, ULONGLONG size, UCHAR letter, ULONG& value,
                              ULONG second, ULONG third, khandle& volume) {
    vsl_disk* disk = nullptr;
    NTSTATUS status = find_disk(h, disk);
    if (!nt_success(status)) return status;
    partition_volume_block block{};
    block.disk_id = disk->driver_id();
    block.start = start;
    block.size = size;
    block.letter = letter;
    block.value = value;
    block.second = second;
    block.third = third;
    status = vsl_request(request_partition_volume, &block, sizeof block);
    if (!nt_success(status)) return status;
    // The value is both input and result and changes only when the driver succeeded. It is set
    // before the volume object is made, so it is new even if that step then fails for lack of
    // memory.
    value = block.value;
    return vsl_list_new_volume(block.volume_id, volume);
}

}  // namespace snapshot
