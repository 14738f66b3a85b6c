#pragma once
#include <cstdint>
#include <map>
#include <string>

// Drive letters for the machine's storage, each mounted on demand on its
// own directory below "/mnt" ("/mnt/C:" for C:), read-only until something
// writes. Partitions keep the letters the partition model gives them; the
// free letters go to floppies, removable disks the model does not know, and
// CD-ROM drives. No locks: the table is used by one thread at a time.

// The entry kinds of drives (see entry_kind).
enum drive_kind_value : uint32_t {
    drive_floppy = 8,
    drive_removable = 9,
    drive_partition = 10,
    drive_cdrom = 12,
    drive_none = 15,
};

enum mount_state_value : uint32_t {
    not_mounted = 0,
    mounted_read_only = 1,
    mounted_read_write = 2,
    medium_changed = 3,  // the old mount must go before the next one
};

// The mounter's own file-system kind of CD-ROM drives: UDF, else ISO 9660.
constexpr uint32_t fs_cdrom = 8;

struct drive_record {
    std::string device;      // empty: known letter without a node, never mounted
    uint32_t holder_id = 0;  // the model's partition; 0 for other drives
    uint32_t fs_kind = 0;    // 4 NTFS, 5 FAT16, 6 FAT32, 8 CD; others are not mounted
    uint32_t drive_kind = 0;
    uint32_t mount_state = not_mounted;
    uint8_t label[64] = {};  // the model's label field (NTFS: 32 UTF-16 units; FAT: 11 bytes)
    int32_t handle = -1;     // media-check descriptor of removable drives
};

// By letter, filled once by scan_drives.
std::map<uint8_t, drive_record>& drive_table();

// Fills the table once per process; does nothing while the model has no
// computer (a later call tries again).
void scan_drives();
// Makes the storage behind a POSIX path below "/mnt" available, read-write
// when write is set. A file-layer error code; 0 when done.
uint32_t mount_drive(const char16_t* posix_path, bool write);
// Releases one letter's mount point; false while it stays busy.
bool unmount_drive(uint8_t letter);
// The model's unmount hook: releases every partition drive except the one
// of keep_holder_id (a backup's target); other drives stay.
void release_drives(uint32_t keep_holder_id);
// The model's path hook: the holder of the drive a path such as "C:\x"
// lies on, 0 for none.
uint32_t holder_of_path(const char16_t* path);
// The drive kind of a letter, drive_none without a record.
uint32_t drive_kind_of(uint8_t letter);
// At exit: unmounts what it can and removes those mount points.
void release_all_mounts();

// The "CODEPAGE" value read by the scan, 0 when unset.
uint32_t mounter_code_page();
bool mounter_network_available();

// "/mnt/X:"
std::string mount_point_of(uint8_t letter);

namespace drive_mounter_testing {
// Forgets the table and the scan, as at process start.
void reset();
}  // namespace drive_mounter_testing
