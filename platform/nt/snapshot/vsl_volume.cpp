// The flat functions on volumes.

#include "platform/nt/snapshot/driver_address.h"
#include "platform/nt/snapshot/vsl.h"
#include "platform/nt/snapshot/vsl_objects.h"
#include "platform/nt/snapshot/vsl_transfer.h"

#include <cstring>

namespace snapshot {

namespace {

NTSTATUS find_volume(khandle h, vsl_volume*& volume) { return kobj_find_as(h, kind_volume, volume); }

// A request whose whole data block is the volume's id.
NTSTATUS id_request(khandle h, ULONG function) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    ULONG id = volume->driver_id();
    return vsl_request(function, &id, sizeof id);
}

// The system's buffers of the volume are written out before the driver
// locks it: open "\DosDevices\<name>", flush, close. A failure here is left
// to the lock to answer.
void flush_system_buffers(const vsl_volume_info_block& info) {
    // The name is bounded by its array, not only by a terminator. Leading backslashes and question
    // marks are dropped, so "\\?\C:" becomes "C:" and the path becomes "\DosDevices\C:".
    const char16_t* name = info.name;
    const char16_t* end = info.name + sizeof info.name / sizeof info.name[0];
    while (name < end && (*name == u'\\' || *name == u'?')) ++name;
    char16_t path[300];
    const char16_t prefix[] = u"\\DosDevices\\";
    ULONG n = 0;
    for (const char16_t* p = prefix; *p; ++p) path[n++] = *p;
    while (name < end && *name && n + 1 < sizeof path / sizeof path[0]) path[n++] = *name++;
    // The prefix takes 12 of the 300 places and the name stops at n = 299 at the latest, so the
    // terminator has room; a name longer than 287 characters is cut.
    path[n] = 0;
    // This string must live until ZwOpenFile returns, because attributes only refers to the name
    // and holds no copy.
    nt_string full(path);
    OBJECT_ATTRIBUTES attributes;
    nt_init_attributes(attributes, full.unicode(), OBJ_CASE_INSENSITIVE);
    IO_STATUS_BLOCK io{};
    HANDLE h = nullptr;
    if (!nt_success(ZwOpenFile(&h, 0x40100000, &attributes, &io, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               FILE_SYNCHRONOUS_IO_NONALERT)))
        return;
    // The file was opened for synchronous I/O, so the flush has ended when this returns, and the
    // handle is closed before the lock request is sent.
    ZwFlushBuffersFile(h, &io);
    ZwClose(h);
}

}  // namespace

NTSTATUS vsl_volume_open(ULONG index, khandle& volume) {
    // The driver puts its id for the volume into the second word.
    ULONG data[2] = {index, 0};
    NTSTATUS status = vsl_request(request_volume_open, data, sizeof data);
    if (!nt_success(status)) return status;
    return vsl_list_new_volume(data[1], volume);
}

NTSTATUS vsl_volume_info(khandle h, vsl_volume_info_block* block) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    if (!block) return STATUS_INVALID_PARAMETER;
    driver_volume_info_block driver;
    std::memset(&driver, 0, sizeof driver);
    // The whole block is copied in and out whatever its size field says, so the caller must own a
    // full vsl_volume_info_block.
    std::memcpy(&driver.info, block, sizeof driver.info);
    driver.id = volume->driver_id();
    status = vsl_request(request_volume_info, &driver, sizeof driver);
    if (!nt_success(status)) return status;
    // A reported 0 keeps the earlier size, 512 at first. vsl_volume_read needs the right one as
    // soon as a read takes more than one request.
    if (driver.info.bytes_per_sector) volume->sector_size = driver.info.bytes_per_sector;
    std::memcpy(block, &driver.info, sizeof driver.info);
    return status;
}

NTSTATUS vsl_volume_write_counter(khandle h, ULONG* words) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    if (!words) return STATUS_INVALID_PARAMETER;
    write_counter_block block{};
    for (int i = 0; i < 6; ++i) block.words[i] = words[i];
    block.volume_id = volume->driver_id();
    status = vsl_request(request_volume_write_counter, &block, sizeof block);
    // Copied back before the status is looked at. The block started with the caller's words, so
    // those the driver did not touch come back unchanged.
    for (int i = 0; i < 6; ++i) words[i] = block.words[i];
    return status;
}

NTSTATUS vsl_volume_read(khandle h, ULONGLONG first, ULONG count, void* buffer) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    return vsl_transfer(request_volume_read, volume->driver_id(), first, count,
                        static_cast<unsigned char*>(buffer), volume->sector_size);
}

NTSTATUS vsl_volume_lock(khandle h, ULONG mode) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    driver_volume_info_block info;
    std::memset(&info, 0, sizeof info);
    // The flush needs the volume's name, which is taken from the driver's information; if that
    // request fails, nothing is flushed or locked.
    info.info.size = sizeof info.info;
    info.id = volume->driver_id();
    status = vsl_request(request_volume_info, &info, sizeof info);
    if (!nt_success(status)) return status;
    flush_system_buffers(info.info);
    // The mode goes first here and the id second.
    ULONG data[2] = {mode, volume->driver_id()};
    return vsl_request(request_volume_lock, data, sizeof data);
}

NTSTATUS vsl_volume_unlock(khandle h) { return id_request(h, request_volume_unlock); }

NTSTATUS vsl_volume_close_handles(khandle h) { return id_request(h, request_volume_close_handles); }

NTSTATUS vsl_volume_set_letter(khandle h, UCHAR letter) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    set_letter_block block{};
    block.volume_id = volume->driver_id();
    block.letter = letter;
    return vsl_request(request_volume_set_letter, &block, sizeof block);
}

NTSTATUS vsl_volume_processes(khandle h, ULONG& size, void* buffer) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    transient_address address(buffer);
    // A null buffer is let through together with its size; only a buffer that got no address
    // fails.
    if (buffer && !address.value()) return STATUS_NO_MEMORY;
    processes_block block{};
    block.volume_id = volume->driver_id();
    block.size = size;
    block.buffer = address.value();
    status = vsl_request(request_volume_processes, &block, sizeof block);
    // Written back whatever the status of the request, so the caller sees the size from the block
    // after a failed request too.
    size = block.size;
    return status;
}

NTSTATUS vsl_volume_close(khandle h) {
    vsl_volume* volume = nullptr;
    NTSTATUS status = find_volume(h, volume);
    if (!nt_success(status)) return status;
    ULONG id = volume->driver_id();
    status = vsl_request(request_volume_close, &id, sizeof id);
    // A driver that closed its object has nothing left to give back.
    if (nt_success(status)) volume->set_driver_id(0);
    // The object goes even when the driver refuses the close, so the handle must not be used
    // again. The id is then still set, and the destructor gives it back.
    delete volume;
    return status;
}

}  // namespace snapshot
