#pragma once
// The snapshot client's flat functions: the only road of BOOTSTEP to the
// machine's disks and volumes, and to volume snapshots. Each function checks
// its handle, builds the data block of one driver request (vsl_blocks.h)
// and returns an NT status: the driver's, or the library's own (kstatus.h).
// Handles name the client's disk, volume and snapshot objects; a handle
// that names none, or an object of another kind, gives
// STATUS_INVALID_HANDLE.

#include "platform/nt/snapshot/kobj.h"
#include "platform/nt/snapshot/vsl_blocks.h"

namespace snapshot {

constexpr ULONG vsl_library_version = 0x0102001C;
constexpr const char* vsl_driver_name = "kortvel";

// Opens the driver, reads its version (and sets the OS version word from
// it), the free drive letters and the volume count. `info` (532 bytes) may
// be none.
NTSTATUS vsl_init(vsl_info* info);
// Releases every object of the client and closes the driver.
NTSTATUS vsl_close();
NTSTATUS vsl_set_option(ULONG value);
// Destroys a disk, volume or snapshot object; the driver forgets its id.
NTSTATUS vsl_release(khandle object);

NTSTATUS vsl_disk_count(ULONG& count);
// index counts from 1.
NTSTATUS vsl_disk_open(ULONG index, khandle& disk);
// `block` is as long as its size word says (856 in BOOTSTEP).
NTSTATUS vsl_disk_info(khandle disk, vsl_disk_info_block* block);
// Transfers in requests of at most 32 sectors. The first failing request
// ends the call with its status; a request that reports no sector done ends
// it with STATUS_IO_DEVICE_ERROR, so that a driver that makes no progress
// cannot keep the caller waiting for ever.
NTSTATUS vsl_disk_read(khandle disk, ULONGLONG first, ULONG count, void* buffer);
NTSTATUS vsl_disk_write(khandle disk, ULONGLONG first, ULONG count, const void* buffer);
// `layout` (a count and 32-byte entries) may be none. STATUS_REBOOT_REQUIRED
// succeeds by its sign and is passed back as it is.
NTSTATUS vsl_disk_set_layout(khandle disk, void* layout);
NTSTATUS vsl_disk_flush(khandle disk);
NTSTATUS vsl_disk_hide_range(khandle disk, ULONGLONG first, ULONGLONG count, UCHAR flag);
// A volume object for a partition of a disk; `value` is passed in and out.
NTSTATUS vsl_partition_volume(khandle disk, ULONGLONG start, ULONGLONG size, UCHAR letter, ULONG& value,
                              ULONG second, ULONG third, khandle& volume);

// The volume count and the free-letter mask (bit 0 = A) read by vsl_init.
ULONG vsl_volume_count();
ULONG vsl_free_letters();
NTSTATUS vsl_volume_open(ULONG index, khandle& volume);
NTSTATUS vsl_volume_info(khandle volume, vsl_volume_info_block* block);
// words: six u32; the 64-bit counter comes back in the first two.
NTSTATUS vsl_volume_write_counter(khandle volume, ULONG* words);
NTSTATUS vsl_volume_read(khandle volume, ULONGLONG first, ULONG count, void* buffer);
// mode 1, 2 or 4. The system's buffers of the volume are flushed first.
NTSTATUS vsl_volume_lock(khandle volume, ULONG mode);
NTSTATUS vsl_volume_unlock(khandle volume);
NTSTATUS vsl_volume_close_handles(khandle volume);
// letter 0: none.
NTSTATUS vsl_volume_set_letter(khandle volume, UCHAR letter);
// The processes that hold the volume: size in bytes in and out.
NTSTATUS vsl_volume_processes(khandle volume, ULONG& size, void* buffer);
NTSTATUS vsl_volume_close(khandle volume);

// block.volume names the volume; on success block.snapshot holds the new
// snapshot's handle.
NTSTATUS vsl_snapshot_create(snapshot_create_block* block);
NTSTATUS vsl_snapshot_start(khandle snapshot, const snapshot_start_parameters* parameters);
NTSTATUS vsl_snapshot_commit(khandle snapshot);
// Reads what it can of the request: from the change log where the volume
// was overwritten since the start, else from the volume; request.done says
// how much. The caller asks again for the rest.
NTSTATUS vsl_snapshot_read(khandle snapshot, snapshot_read_request* request);
NTSTATUS vsl_snapshot_next(khandle snapshot, snapshot_next_block* block);
NTSTATUS vsl_snapshot_lock(khandle snapshot);
NTSTATUS vsl_snapshot_unlock(khandle snapshot);

}  // namespace snapshot
