#pragma once
// The data blocks of the snapshot driver's requests, as the client fills
// them and the driver answers them. Blocks are packed, so a 64-bit field may
// follow a 32-bit one at offset 4: every field is a little-endian byte array
// read and written through its accessors, never through a cast pointer.

#include "platform/nt/nt_api.h"

#include <cstddef>
#include <cstdint>

namespace snapshot {

#pragma pack(push, 1)
struct le16 {
    unsigned char b[2];
    operator USHORT() const { return static_cast<USHORT>(b[0] | b[1] << 8); }
    le16& operator=(USHORT v) {
        b[0] = static_cast<unsigned char>(v);
        b[1] = static_cast<unsigned char>(v >> 8);
        return *this;
    }
};

struct le32 {
    unsigned char b[4];
    operator ULONG() const { return ULONG(b[0]) | ULONG(b[1]) << 8 | ULONG(b[2]) << 16 | ULONG(b[3]) << 24; }
    le32& operator=(ULONG v) {
        for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return *this;
    }
};

struct le64 {
    unsigned char b[8];
    operator ULONGLONG() const {
        ULONGLONG v = 0;
        for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
        return v;
    }
    le64& operator=(ULONGLONG v) {
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return *this;
    }
};

// ---- the client's blocks, as its callers see them

// The information block of vsl_init.
struct vsl_info {
    le32 size;             // 532 on entry
    le32 library_version;  // vsl_library_version
    char title[256];       // zero-terminated
    le32 driver_version;   // the word at 0 of the driver's version block
    char driver_text[256];
    le32 driver_word;  // the word at 260 of the driver's version block
    le32 platform;     // 4 for NT 4.0 and earlier, 0 for later versions
};

// The disk information block (the driver's is 4 bytes longer: the id).
struct vsl_disk_info_block {
    le32 size;  // 856
    le32 reserved;
    le64 total_sectors;
    le32 heads;
    le32 sectors_per_track;
    le32 bytes_per_sector;
    le32 interface_type;
    le32 bus;
    le32 host;
    le32 target;
    char model[228];     // vendor and model, zero-terminated
    char16_t name[270];  // the disk's name, zero-terminated
    le32 flags;          // disk_flag_*
    le32 bios_number;    // 0x80 to 0xFF when known
    le16 bios_cylinders;
    unsigned char bios_heads;
    char identification[33];
};

struct driver_disk_info_block {
    vsl_disk_info_block info;
    le32 id;
};

// Flags at 812.
constexpr ULONG disk_flag_valid = 1;
constexpr ULONG disk_flag_bios_geometry = 2;
constexpr ULONG disk_flag_identification = 0xC;
constexpr ULONG disk_flag_own_disk = 0x40;  // the maker's own disk: not used

// The volume information block (the driver's is 4 bytes longer: the id).
struct vsl_volume_info_block {
    le32 size;  // 952
    le32 value;
    le32 bytes_per_sector;
    le32 reserved;
    le64 total_sectors;
    unsigned char reserved2[384];
    char16_t name[256];  // leading "\" and "?" are not part of the DOS device name
    unsigned char reserved3[4];
    le32 extent_address;  // a buffer for the extents, or 0
    le32 extent_size;     // its size in; the size the extents need out
    unsigned char letter;
    unsigned char reserved4[15];
    le32 state;  // bit 0: the volume is in use by the system
};

struct driver_volume_info_block {
    vsl_volume_info_block info;
    le32 id;
};

// One extent of a volume.
struct vsl_extent {
    le32 disk_index;  // as vsl_disk_open counts
    le32 reserved;
    le64 start;  // disk sector
    le64 length;
};

// The driver's version block (request 1).
struct driver_version_block {
    le32 version;
    char text[256];
    le32 word;
    le32 major;
    le32 minor;
    le32 build;
};

// Sector transfers of disks and volumes (requests 102, 103, 134).
struct transfer_block {
    le32 id;
    le64 sector;
    le32 count;
    le32 buffer;
    le32 done;  // sectors, out
};

// Request 139: a volume for a partition.
struct partition_volume_block {
    le32 disk_id;
    le64 start;
    le64 size;
    unsigned char letter;
    le32 value;  // in and out
    le32 second;
    le32 third;
    le32 volume_id;  // out
};

// Request 147: a range of a disk and its letter or flag.
struct hide_range_block {
    le32 disk_id;
    le64 first;
    le64 count;
    unsigned char flag;
};

// Request 141.
struct set_letter_block {
    le32 volume_id;
    unsigned char letter;
};

// Request 145.
struct processes_block {
    le32 volume_id;
    le32 size;
    le32 buffer;
};

// Request 133: the 64-bit counter comes back in the first two words.
struct write_counter_block {
    le32 words[6];
    le32 volume_id;
};

// Snapshot creation (vsl_snapshot_create and request 2).
struct snapshot_create_block {
    le32 volume;  // the volume handle in; the driver's snapshot id out
    le32 mutant_id;
    le32 event_id;
    le32 buffer_id;
    le32 snapshot;  // the snapshot handle, out
    le32 flags;     // snapshot_no_log: no shared change log
};

constexpr ULONG snapshot_no_log = 8;

// Request 3: the snapshot's state.
struct snapshot_state_block {
    le32 snapshot_id;
    le32 flags;  // out; snapshot_state_unsupported refuses the start
    unsigned char reserved[28];
};

constexpr ULONG snapshot_state_unsupported = 2;

// The parameters of vsl_snapshot_start: the units of the volume to watch,
// one bit each.
struct snapshot_start_parameters {
    le32 size;  // 24
    le32 bitmap;
    le32 first_unit;
    le32 sectors_per_unit;
    le32 unit_count;
    le32 bitmap_bytes;
};

// Request 5.
struct snapshot_start_block {
    le32 snapshot_id;
    le32 bitmap_buffer_id;
    snapshot_start_parameters parameters;
};

// The read request of vsl_snapshot_read.
struct snapshot_read_request {
    le32 size;  // 40
    le32 buffer;
    le32 bytes;
    le32 unused;
    le64 first_sector;
    le32 count;
    unsigned char status;  // out: 0
    unsigned char fill;    // out: the change log's fill percentage
    unsigned char reserved[2];
    le32 done;    // out: sectors
    le32 second;  // out
};

// Request 10: the read request and the snapshot's id.
struct snapshot_read_block {
    snapshot_read_request request;
    le32 snapshot_id;
};

// The answer of vsl_snapshot_next.
struct snapshot_next_block {
    le32 size;  // 24
    le32 reserved;
    le64 sector;
    le32 count;
    le32 flags;  // snapshot_next_found when the log holds a sector
};

constexpr ULONG snapshot_next_found = 4;
#pragma pack(pop)

static_assert(sizeof(vsl_info) == 532);
static_assert(offsetof(vsl_info, driver_version) == 264);
static_assert(offsetof(vsl_info, driver_text) == 268);
static_assert(offsetof(vsl_info, driver_word) == 524);
static_assert(offsetof(vsl_info, platform) == 528);
static_assert(sizeof(vsl_disk_info_block) == 856);
static_assert(offsetof(vsl_disk_info_block, total_sectors) == 8);
static_assert(offsetof(vsl_disk_info_block, bytes_per_sector) == 24);
static_assert(offsetof(vsl_disk_info_block, model) == 44);
static_assert(offsetof(vsl_disk_info_block, name) == 272);
static_assert(offsetof(vsl_disk_info_block, flags) == 812);
static_assert(offsetof(vsl_disk_info_block, bios_number) == 816);
static_assert(offsetof(vsl_disk_info_block, bios_cylinders) == 820);
static_assert(offsetof(vsl_disk_info_block, bios_heads) == 822);
static_assert(offsetof(vsl_disk_info_block, identification) == 823);
static_assert(sizeof(driver_disk_info_block) == 860);
static_assert(sizeof(vsl_volume_info_block) == 952);
static_assert(offsetof(vsl_volume_info_block, total_sectors) == 16);
static_assert(offsetof(vsl_volume_info_block, name) == 408);
static_assert(offsetof(vsl_volume_info_block, extent_address) == 924);
static_assert(offsetof(vsl_volume_info_block, extent_size) == 928);
static_assert(offsetof(vsl_volume_info_block, letter) == 932);
static_assert(offsetof(vsl_volume_info_block, state) == 948);
static_assert(sizeof(driver_volume_info_block) == 956);
static_assert(sizeof(vsl_extent) == 24);
static_assert(sizeof(driver_version_block) == 276);
static_assert(offsetof(driver_version_block, word) == 260);
static_assert(offsetof(driver_version_block, build) == 272);
static_assert(sizeof(transfer_block) == 24);
static_assert(sizeof(partition_volume_block) == 37);
static_assert(offsetof(partition_volume_block, volume_id) == 33);
static_assert(sizeof(hide_range_block) == 21);
static_assert(sizeof(set_letter_block) == 5);
static_assert(sizeof(processes_block) == 12);
static_assert(sizeof(write_counter_block) == 28);
static_assert(sizeof(snapshot_create_block) == 24);
static_assert(sizeof(snapshot_state_block) == 36);
static_assert(sizeof(snapshot_start_parameters) == 24);
static_assert(sizeof(snapshot_start_block) == 32);
static_assert(sizeof(snapshot_read_request) == 40);
static_assert(offsetof(snapshot_read_request, first_sector) == 16);
static_assert(offsetof(snapshot_read_request, fill) == 29);
static_assert(offsetof(snapshot_read_request, done) == 32);
static_assert(sizeof(snapshot_read_block) == 44);
static_assert(sizeof(snapshot_next_block) == 24);

// Request numbers.
enum : ULONG {
    request_version = 1,
    request_snapshot_create = 2,
    request_snapshot_state = 3,
    request_snapshot_start = 5,
    request_snapshot_commit = 7,
    request_snapshot_log_reset = 9,
    request_snapshot_read = 10,
    request_disk_count = 100,
    request_disk_open = 101,
    request_disk_read = 102,
    request_disk_write = 103,
    request_disk_info = 104,
    request_disk_layout = 105,
    request_disk_flush = 106,
    request_volume_count = 130,
    request_volume_open = 131,
    request_volume_info = 132,
    request_volume_write_counter = 133,
    request_volume_read = 134,
    request_volume_lock = 136,
    request_volume_unlock = 137,
    request_volume_close = 138,
    request_partition_volume = 139,
    request_volume_close_handles = 140,
    request_volume_set_letter = 141,
    request_volume_processes = 145,
    request_disk_hide_range = 147,
    request_set_option = 200,
};

// Sectors of one transfer request at most.
constexpr ULONG max_transfer_sectors = 32;

// The drive layout that request 105 carries: a count, then 32-byte entries.
struct layout_entry {
    le64 start;   // bytes
    le64 length;  // bytes
    le32 hidden_sectors;
    le32 reserved;
    unsigned char type;
    unsigned char boot;
    unsigned char reserved2;
    unsigned char rewrite;
    unsigned char reserved3[4];
};
static_assert(sizeof(layout_entry) == 32);
constexpr ULONG layout_header_size = 8;

constexpr NTSTATUS STATUS_REBOOT_REQUIRED = 3010;

}  // namespace snapshot
